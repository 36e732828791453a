/*
 * Builds test inputs (ramps, constants, shaped signals) and settings, and drives a RepeatEngine
 * through EngineRig the way a host would. Each processBlock pushes the current settings, processes
 * the block with the rig's transport state, then advances samplesDone and, while playing, the ppq
 * position. run and runStereo cut the input into blocks. runTracked uses one-sample blocks so it
 * can compare the engine's flash level before and after each sample and record events.
 * voiceStarts, repeatStarts and gaps then read those recorded events.
 */
#include "EngineRig.h"

#include <algorithm>
#include <cmath>

namespace plinket::test
{
std::vector<float> ramp (int length, int first)
{
    std::vector<float> samples ((size_t) length);
    // With first = 480, sample 0 holds 480·rampSlope, so a second run continues the positions of a
    // first 480-sample run.
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = (float) (first + n) * rampSlope;
    return samples;
}

std::vector<float> constant (int length, float value)
{
    return std::vector<float> ((size_t) length, value);
}

EngineSettings plainSettings()
{
    EngineSettings s;
    s.amount = 1.0f;
    s.rate = StepRate::eighth;
    s.repeats = 4;
    s.reverseChance = 0.0f;
    s.pitch = 0.5f;
    s.declick = 0.0f;
    s.punch = 0.0f;
    return s;
}

EngineSettings oneStepVoices()
{
    auto s = plainSettings();
    s.repeats = 1;
    return s;
}

std::vector<float> signal (int length, float (*shape) (int))
{
    std::vector<float> samples ((size_t) length);
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = shape (n);
    return samples;
}

double rms (const std::vector<float>& samples, int from, int to)
{
    double sum = 0.0;
    for (int n = from; n < to; ++n)
        sum += (double) samples[(size_t) n] * samples[(size_t) n];
    return std::sqrt (sum / (to - from));
}

std::vector<float> runVoice (const EngineSettings& settings, const std::vector<float>& input)
{
    EngineRig rig (settings);
    return rig.run (input);
}

std::vector<float> runSingleVoice (const EngineSettings& settings, const std::vector<float>& input)
{
    EngineRig rig (settings);
    // The input needs at least 480 samples. The first block runs with the given settings. With
    // amount then at 0 the dice stop triggering, so the voice begun in that block plays out alone.
    auto output = rig.run ({ input.begin(), input.begin() + 480 });
    rig.settings.amount = 0.0f;
    const auto rest = rig.run ({ input.begin() + 480, input.end() });
    output.insert (output.end(), rest.begin(), rest.end());
    return output;
}

EngineRig::EngineRig (const EngineSettings& initialSettings, double sampleRate) :
    settings (initialSettings),
    rate (sampleRate)
{
    // The engine is prepared at the rig's rate before any block reaches it.
    engine.prepare (sampleRate);
}

void EngineRig::startTransport (double ppqPosition, double tempo)
{
    playing = true;
    ppq = ppqPosition;
    bpm = tempo;
}

void EngineRig::stopTransport()
{
    playing = false;
}

void EngineRig::processBlock (float* left, float* right, int count)
{
    // Settings are applied once per block, so a change to rig.settings between runs takes effect
    // at the next block boundary.
    engine.applySettings (settings);
    engine.process (left, right, count, bpm, ppq, playing);
    samplesDone += count;
    if (playing)
        ppq += count * bpm / (rate * 60.0);
}

std::vector<float> EngineRig::run (const std::vector<float>& input, int blockSize)
{
    // The engine works in place on a copy; a null right channel makes the block mono.
    auto output = input;
    for (size_t start = 0; start < output.size(); start += (size_t) blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 480 run as 480, 480 and 40.
        const auto count = (int) std::min ((size_t) blockSize, output.size() - start);
        processBlock (output.data() + start, nullptr, count);
    }
    return output;
}

void EngineRig::runStereo (std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    // Right must be at least as long as left, since the loop is bounded by left alone.
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const auto count = (int) std::min ((size_t) blockSize, left.size() - start);
        processBlock (left.data() + start, right.data() + start, count);
    }
}

std::vector<float> EngineRig::runTracked (const std::vector<float>& input)
{
    auto output = input;
    for (auto& sample : output)
    {
        // The sample index is taken before processBlock advances samplesDone. An event is noted
        // only when the flash level rises across this sample. It counts as a voice start when no
        // event kind was active just before.
        const float flashBefore = engine.flashLevel();
        const auto kindBefore = engine.eventKind();
        const auto sampleIndex = samplesDone;
        processBlock (&sample, nullptr, 1);

        if (engine.flashLevel() > flashBefore)
            events.push_back ({ sampleIndex, engine.eventKind(), kindBefore == EventKind::none });
    }
    return output;
}

std::vector<int64_t> EngineRig::voiceStarts() const
{
    std::vector<int64_t> starts;
    for (const auto& event : events)
        if (event.startsVoice)
            starts.push_back (event.sample);
    return starts;
}

std::vector<int64_t> EngineRig::repeatStarts (int64_t from, int64_t to) const
{
    std::vector<int64_t> starts;
    for (const auto& event : events)
        if (event.sample >= from && event.sample < to)
            starts.push_back (event.startsVoice ? event.sample : event.sample + 1);
    return starts;
}

std::vector<int64_t> gaps (const std::vector<int64_t>& samples)
{
    std::vector<int64_t> result;
    // n entries give n − 1 gaps, and fewer than two give none. Example: {0, 12000, 24000} gives
    // {12000, 12000}.
    for (size_t i = 1; i < samples.size(); ++i)
        result.push_back (samples[i] - samples[i - 1]);
    return result;
}
} // namespace plinket::test
