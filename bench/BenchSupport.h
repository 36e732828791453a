#pragma once

#include "processor/PlinketAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace plinket::bench
{
constexpr double sampleRate = 48000.0;

// A host transport that plays from bar 1 and advances like a DAW.
class PlayingTransport : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    void advance (int numSamples) { ppq += numSamples * bpm / (60.0 * sampleRate); }
};

// Four bars of kick, hats and a bass line at 120 BPM: continuous material with
// transients, so click scans and repeats have something real to chew on.
std::vector<float> makeMusicalLoop (int numSamples);

void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value);

// A named setting of the plug-in to measure, optionally moved by automation as the
// audio plays (called before each block with the seconds played so far).
struct Scenario
{
    juce::String name;
    std::function<void (PlinketAudioProcessor&)> apply;
    std::function<void (PlinketAudioProcessor&, double seconds)> automate = {};
};

std::vector<Scenario> scenarios();

// Feeds the loop block by block through a processor while the transport plays.
class BlockFeeder
{
public:
    BlockFeeder (juce::AudioProcessor& processorToFeed, int blockSize);

    void processNextBlock();
    juce::AudioProcessor& processor;
    PlayingTransport transport;

private:
    std::vector<float> loop;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t position = 0;
};
} // namespace plinket::bench
