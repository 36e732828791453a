#pragma once

#include "support/HostSimulation.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

// What the click tests share: a tone that shows every jump of the read position,
// a host that plays it through the built plug-in, and a watch on the output's
// steepest sample-to-sample step.
namespace plinket::test
{
constexpr double clickSampleRate = 48000.0;

// A sine whose cycles do not fit a step a whole number of times, so a replay that
// jumps to another read position jumps in value too.
struct Tone
{
    double frequency;
    float level;

    float at (int64_t index) const
    {
        return level * (float) std::sin (2.0 * std::numbers::pi * frequency * (double) index / clickSampleRate);
    }

    float largestStep() const { return level * (float) (2.0 * std::numbers::pi * frequency / clickSampleRate); }
};

// A host as the tests need it: it may loop its transport without splitting the
// block that crosses the loop end, as many hosts do, and changes parameters at
// block starts.
class Session
{
public:
    using BlockAction = std::function<void (Session&, int64_t firstSample)>;

    // A fresh instance, prepared and playing from the top.
    Session (const Tone& toneToPlay, int samplesPerBlock) : tone (&toneToPlay), blockSize (samplesPerBlock)
    {
        if (! plugin)
            return;
        setClickTestBasics();
        plugin->setPlayHead (&playHead);
        plugin->prepareToPlay (clickSampleRate, blockSize);
    }

    // An instance to reuse take after take (see restart()).
    Session() : Session (silentTone, 64) {}

    ~Session()
    {
        if (plugin)
            plugin->releaseResources();
    }

    // Starts a new take on the same instance as a fresh one would: the transport
    // playing from the top, every parameter at its default plus the click tests'
    // basics, then `setUp` (which may also move the transport), nothing recorded.
    // A short block of silence hands the parameters over before the instance is
    // deactivated, so the processor prepares with them as a fresh instance does.
    // Preparing again at the rate it plays at carries on what it holds, as a host's
    // preparation mid-play must; so the take is prepared at another rate first,
    // which starts it afresh.
    void restart (const Tone& toneToPlay, int samplesPerBlock, const std::function<void (Session&)>& setUp)
    {
        tone = &toneToPlay;
        playHead.bpm = 120.0;
        playHead.ppq = 0.0;
        playHead.playing = true;
        playHead.hasPpq = true;
        loopStart = 0.0;
        loopEnd = 0.0;
        played = 0;
        largestStep = 0.0f;
        largestStepAt = -1;
        quietRun = 0;
        watchGapsFrom = 0;
        longestQuietRun = 0;
        longestQuietRunEnd = -1;
        largestStepPpq = 0.0;
        largestStepBpm = playHead.bpm;
        previous[0] = previous[1] = 0.0f;

        for (auto* parameter : plugin->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        setClickTestBasics();
        if (setUp)
            setUp (*this);

        // No longer than the instance was prepared for, as no host plays more.
        buffer.setSize (2, std::min (16, blockSize), false, false, true);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        plugin->releaseResources();
        plugin->prepareToPlay (restartSampleRate, blockSize);
        plugin->releaseResources();

        blockSize = samplesPerBlock;
        plugin->prepareToPlay (clickSampleRate, blockSize);
    }

    void set (ParameterKey key, float normalised)
    {
        if (auto* parameter = findParameter (*plugin, key))
            parameter->setValueNotifyingHost (normalised);
        else
            ADD_FAILURE() << "no parameter " << hostNameOf (key);
    }

    // Plays `blocks` blocks; `beforeBlock` may act at the start of any of them.
    // `heard`, when given, receives every output sample of the left channel.
    void play (int blocks, const BlockAction& beforeBlock, const std::function<void (int64_t, float)>& heard = {})
    {
        for (int block = 0; block < blocks; ++block)
            playBlock (beforeBlock, heard);
    }

    // Plays until sample `end` (whole blocks).
    void playUntil (int64_t end, const BlockAction& beforeBlock)
    {
        while (played < end)
            playBlock (beforeBlock, {});
    }

    // How far into its step, in samples, the transport stood at the steepest step.
    double largestStepOffsetInStep (double stepBeats) const
    {
        const double samplesPerBeat = clickSampleRate * 60.0 / largestStepBpm;
        return (largestStepPpq - std::floor (largestStepPpq / stepBeats) * stepBeats) * samplesPerBeat;
    }

    const Tone* tone;
    int blockSize;
    plinket::test::HostedPlugin plugin;
    FakePlayHead playHead;
    double loopStart = 0.0; // in beats
    double loopEnd = 0.0;   // in beats; 0 plays on without a loop
    int64_t played = 0;
    float largestStep = 0.0f;
    int64_t largestStepAt = -1;
    // The longest stretch of the left channel below quietLevel from watchGapsFrom
    // on: the tone itself passes through it within a few samples.
    static constexpr float quietLevel = 0.02f;
    int64_t watchGapsFrom = 0;
    int longestQuietRun = 0;
    int64_t longestQuietRunEnd = -1;
    double largestStepPpq = 0.0;
    double largestStepBpm = 120.0;

private:
    // One block of blockSize samples, as it stands once `beforeBlock` has acted
    // (a host may prepare again for another block size between two blocks).
    void playBlock (const BlockAction& beforeBlock, const std::function<void (int64_t, float)>& heard)
    {
        if (beforeBlock)
            beforeBlock (*this, played);

        buffer.setSize (2, blockSize, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, tone->at (played + i));

        plugin->processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                noteOutput (channel, buffer.getSample (channel, i), played + i, i);
        if (heard)
            for (int i = 0; i < blockSize; ++i)
                heard (played + i, buffer.getSample (0, i));

        played += blockSize;
        playHead.advance (blockSize, clickSampleRate);
        if (loopEnd > 0.0 && playHead.ppq >= loopEnd)
            playHead.ppq -= loopEnd - loopStart;
    }

    void setClickTestBasics()
    {
        set (ParameterKey::amount, 1.0f);
        set (ParameterKey::rate, 1.0f / 6.0f); // "1/8"
        set (ParameterKey::repeats, 3.0f / 15.0f);
    }

    void noteOutput (int channel, float value, int64_t index, int indexInBlock)
    {
        const float step = std::abs (value - previous[channel]);
        if (index > 0 && step > largestStep)
        {
            largestStep = step;
            largestStepAt = index;
            largestStepBpm = playHead.bpm;
            largestStepPpq = playHead.ppq + indexInBlock * playHead.bpm / (60.0 * clickSampleRate);
        }
        previous[channel] = value;

        if (channel != 0)
            return;
        quietRun = std::abs (value) < quietLevel && index >= watchGapsFrom ? quietRun + 1 : 0;
        if (quietRun > longestQuietRun)
        {
            longestQuietRun = quietRun;
            longestQuietRunEnd = index;
        }
    }

    static constexpr Tone silentTone{ 0.0, 0.0f };
    // Another rate than the takes', low enough that starting afresh there is quick.
    static constexpr double restartSampleRate = 8000.0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float previous[2]{};
    int quietRun = 0;
};
} // namespace plinket::test
