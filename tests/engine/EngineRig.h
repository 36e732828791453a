#pragma once

#include "engine/RepeatEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plinket::test
{
constexpr double rigSampleRate = 48000.0;
constexpr float rampSlope = 1.0e-6f;

// A ramp of unique values: sample n holds n·rampSlope, so every output sample that
// is a plain replay names the ring position it was read from. `first` continues a
// ramp that an earlier run began.
std::vector<float> ramp (int length, int first = 0);

// The ring position a plain replay of the ramp read from.
inline double rampPosition (float value)
{
    return value / rampSlope;
}

std::vector<float> constant (int length, float value);

// A flash of the engine: a repeat, a voice start or a step effect.
struct EngineEvent
{
    int64_t sample = 0;
    EventKind kind = EventKind::none;
    bool startsVoice = false; // no voice was playing just before
};

// Settings for audible, predictable tests: every step triggers, nothing is reversed,
// pitched or shaped, declick and punch are off.
EngineSettings plainSettings();

// "1/8" at 120 BPM and 48 kHz.
constexpr int stepAt120 = 12000;

// With one repeat a voice is just its live pass and lasts exactly one step, so every
// step that triggers shows as one voice start on the step's first sample.
EngineSettings oneStepVoices();

// `shape (n)` for every sample n of the length.
std::vector<float> signal (int length, float (*shape) (int));

// The root mean square of samples [from, to).
double rms (const std::vector<float>& samples, int from, int to);

// Drives a RepeatEngine the way the processor does: settings once per block, then
// the block, with the host position advancing while the transport plays.
class EngineRig
{
public:
    explicit EngineRig (const EngineSettings& initialSettings, double sampleRate = rigSampleRate);

    void startTransport (double ppqPosition, double tempo = 120.0);
    void stopTransport();
    void jumpTo (double ppqPosition) { ppq = ppqPosition; }

    // Processes mono input in blocks and returns the engine output.
    std::vector<float> run (const std::vector<float>& input, int blockSize = 480);

    // Processes stereo input in blocks, in place.
    void runStereo (std::vector<float>& left, std::vector<float>& right, int blockSize = 480);

    // Processes mono input one sample per block and notes every event in `events`.
    std::vector<float> runTracked (const std::vector<float>& input);

    // Start samples of the events that started a voice.
    std::vector<int64_t> voiceStarts() const;

    // First samples of the repeats whose events lie in [from, to). A voice flashes on
    // its first sample; each later repeat flashes as the last sample of the repeat
    // before it is rendered, one sample before it starts.
    std::vector<int64_t> repeatStarts (int64_t from, int64_t to) const;

    RepeatEngine engine;
    EngineSettings settings;
    std::vector<EngineEvent> events;
    int64_t samplesDone = 0;
    double rate;
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;

private:
    void processBlock (float* left, float* right, int count);
};

// Runs the settings over the input from a fresh engine.
std::vector<float> runVoice (const EngineSettings& settings, const std::vector<float>& input);

// Runs one voice of the settings over the input, then lets the engine stay dry.
std::vector<float> runSingleVoice (const EngineSettings& settings, const std::vector<float>& input);

// Names a parameterised test case after its `name` field.
struct CaseName
{
    template <typename TestInfo>
    std::string operator() (const TestInfo& testInfo) const
    {
        return testInfo.param.name;
    }
};

// Lengths between consecutive entries.
std::vector<int64_t> gaps (const std::vector<int64_t>& samples);
} // namespace plinket::test
