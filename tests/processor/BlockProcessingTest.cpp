/*
 * Tests the processor's audio path block by block. Each test builds a processor, sets parameters
 * with setParameter, prepares it at 48 kHz and runs buffers through processBlock, which works in
 * place. Idle processors, with amount and mix at zero, isolate the output stage: soft clip, the
 * gain glide and the bypass crossfade. The other tests move a FakePlayHead forward after each
 * block. They compare renders that must match sample for sample: tiny versus usual announced block
 * sizes, one long block versus announced-size chunks, and mono versus stereo. Further tests cover
 * non-finite input and how the engine behaves on leaving bypass.
 */
#include "engine/SoftClip.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"

#include <gtest/gtest.h>

#include <limits>

using plinket::test::FakePlayHead;
using plinket::test::setParameter;

namespace
{
// At this rate 10 ms is 480 samples and 5 ms is 240, the figures the gain and bypass tests compute
// with.
constexpr double sampleRate = 48000.0;

// Every channel holds the same value at every sample, for tests where only the level matters.
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, samples);
    return buffer;
}

// A fresh empty MIDI buffer goes with each call. Only the audio buffer is read back.
void process (PlinketAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Output stage only: no repeats can start, the engine passes its input through.
std::unique_ptr<PlinketAudioProcessor> makeIdleProcessor (int blockSize = 512)
{
    // Amount 0 stops repeats from starting and mix 0 leaves only the dry path. What remains is
    // soft clip, gain and bypass.
    auto processor = std::make_unique<PlinketAudioProcessor>();
    setParameter (*processor, ParameterKey::amount, 0.0f);
    setParameter (*processor, ParameterKey::mix, 0.0f);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}
} // namespace

// With no prepareToPlay, processBlock must hand the buffer back unchanged. Even 0.95, which soft
// clip would alter, stays exact.
TEST (BlockProcessing, UnpreparedProcessorLeavesAudioUntouched)
{
    PlinketAudioProcessor processor;
    auto buffer = constantBuffer (2, 256, 0.95f);
    process (processor, buffer);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.95f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 255), 0.95f);
}

TEST (BlockProcessing, DryPathIsSoftClippedInput)
{
    auto processor = makeIdleProcessor();
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        // Channel 0 ramps from -1.5 to exactly +1.5 at i = 511, driving soft clip beyond full
        // scale both ways. Channel 1 stays small, from 0 to 0.511.
        buffer.setSample (0, i, -1.5f + 3.0f * (float) i / 511.0f);
        buffer.setSample (1, i, 0.001f * (float) i);
    }
    // Copied before processing, because processBlock overwrites the buffer.
    const juce::AudioBuffer<float> input (buffer);

    process (*processor, buffer);

    for (int i = 0; i < 512; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), softClip (input.getSample (0, i)));
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), softClip (input.getSample (1, i)));
    }
    // The first sample goes in at -1.5, so this shows the clip pulls it back inside full scale.
    EXPECT_LT (std::abs (buffer.getSample (0, 0)), 1.0f);
}

TEST (BlockProcessing, GainGlidesWithTenMillisecondsAndLandsExactly)
{
    auto processor = makeIdleProcessor();
    setParameter (*processor, ParameterKey::gain, -6.0f);
    // The target is -6 dB as a linear factor, about 0.501. The coefficient 1 - exp(-1/480) is a
    // one-pole step with a 480-sample time constant, which is 10 ms here.
    const float target = std::pow (10.0f, 0.05f * -6.0f);
    const float coeff = 1.0f - std::exp (-1.0f / 480.0f);

    juce::AudioBuffer<float> stereoFirst (2, 1);
    stereoFirst.setSample (0, 0, 0.5f);
    stereoFirst.setSample (1, 0, 0.5f);
    process (*processor, stereoFirst);
    // The glide starts from unity gain. After one sample it has moved one step: 0.5 * (1 + (target
    // - 1) * coeff).
    EXPECT_FLOAT_EQ (stereoFirst.getSample (0, 0), 0.5f * (1.0f + (target - 1.0f) * coeff));

    auto tenMilliseconds = constantBuffer (2, 480, 0.5f);
    process (*processor, tenMilliseconds);
    const float afterOneTimeConstant = tenMilliseconds.getSample (0, 479) / 0.5f;
    // By the end of this block the glide has taken 481 steps, one more than a time constant. The
    // remaining fraction of the distance should be about e^-1, roughly 0.368. The 0.01 tolerance
    // covers the extra step.
    EXPECT_NEAR ((afterOneTimeConstant - target) / (1.0f - target), std::exp (-1.0f), 0.01f);

    // 20 blocks of 512 samples make 10240 samples, about 21 time constants.
    for (int block = 0; block < 20; ++block)
    {
        auto settle = constantBuffer (2, 512, 0.5f);
        process (*processor, settle);
    }
    auto landed = constantBuffer (2, 64, 0.5f);
    process (*processor, landed);
    // Exact equality, not near: the glide must end on the target itself rather than approach it
    // for ever.
    EXPECT_EQ (landed.getSample (0, 63), 0.5f * target);
}

TEST (BlockProcessing, BypassCrossfadesOverFiveMillisecondsThenPassesUntouched)
{
    auto processor = makeIdleProcessor();
    // With gain at 0 dB and mix 0, an input of 1.0 comes out of the processed path as softClip(1).
    const float wet = softClip (1.0f);
    setParameter (*processor, ParameterKey::bypass, 1.0f);

    auto fade = constantBuffer (2, 512, 1.0f);
    process (*processor, fade);
    for (int k : { 0, 119, 238 })
        EXPECT_NEAR (fade.getSample (0, k), wet + (1.0f - wet) * (float) (k + 1) / 240.0f, 1e-5f) << k;
    EXPECT_EQ (fade.getSample (0, 239), 1.0f);
    EXPECT_EQ (fade.getSample (1, 511), 1.0f);

    // An input of 3.0 would be clipped if it went through the processed path. Getting 3.0 back
    // shows bypass passes audio untouched.
    auto bypassed = constantBuffer (2, 256, 3.0f);
    process (*processor, bypassed);
    EXPECT_EQ (bypassed.getSample (0, 100), 3.0f);
    // While bypassed, no trigger is reported to the display.
    EXPECT_EQ (processor->getTriggerFlash(), 0.0f);
    EXPECT_EQ (processor->getTriggerKind(), EventKind::none);

    setParameter (*processor, ParameterKey::bypass, 0.0f);
    auto back = constantBuffer (2, 512, 1.0f);
    process (*processor, back);
    // Leaving bypass runs the same 240-sample fade the other way. The first sample has moved 1/240
    // of the way to wet, and sample 300 is fully wet.
    EXPECT_NEAR (back.getSample (0, 0), 1.0f + (wet - 1.0f) / 240.0f, 1e-5f);
    EXPECT_EQ (back.getSample (0, 300), wet);
}

TEST (BlockProcessing, PreparingWhileBypassedStartsFullyDry)
{
    PlinketAudioProcessor processor;
    // Bypass is set before prepareToPlay, so preparation starts fully dry with no fade-in. Sample
    // 0 already equals the input 2.0.
    setParameter (processor, ParameterKey::bypass, 1.0f);
    processor.prepareToPlay (sampleRate, 512);

    auto buffer = constantBuffer (2, 512, 2.0f);
    process (processor, buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 2.0f);
    EXPECT_EQ (buffer.getSample (1, 511), 2.0f);
}

// A host announcing a tiny block size and then sending longer blocks is served
// exactly like one announcing a usual size.
TEST (BlockProcessing, SmallAnnouncedBlockSizeStillWorks)
{
    // Each render builds its own processor and play head, so both start from identical state. One
    // 4096-sample block is larger than either announced size, 16 or 512.
    const auto render = [] (int announced)
    {
        PlinketAudioProcessor processor;
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        setParameter (processor, ParameterKey::amount, 1.0f);
        setParameter (processor, ParameterKey::rate, 3.0f);
        processor.prepareToPlay (sampleRate, announced);

        juce::AudioBuffer<float> block (2, 4096);
        plinket::test::fillUnique (block, 0);
        process (processor, block);
        return block;
    };

    const auto announcedTiny = render (16);
    const auto announcedUsual = render (512);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < announcedTiny.getNumSamples(); ++i)
            ASSERT_EQ (announcedTiny.getSample (channel, i), announcedUsual.getSample (channel, i)) << i;
}

// A host block longer than announced is cut into chunks, each placed on the
// host grid at its own offset: one long block must sound exactly like the same
// audio delivered in announced-size blocks.
TEST (BlockProcessing, LongBlockMatchesAnnouncedBlocks)
{
    constexpr int announced = 512;
    // One second of audio. 48000 / 512 = 93.75, so the announced-size render ends with a
    // 384-sample block (48000 - 93 * 512).
    constexpr int total = 48000;

    auto render = [] (int hostBlock)
    {
        PlinketAudioProcessor processor;
        FakePlayHead playHead;
        // Starting at 3.7 quarter notes puts the host grid off the beat, so chunk offsets matter.
        playHead.ppq = 3.7;
        processor.setPlayHead (&playHead);
        setParameter (processor, ParameterKey::amount, 1.0f);
        setParameter (processor, ParameterKey::rate, 2.0f);
        processor.prepareToPlay (sampleRate, announced);

        juce::AudioBuffer<float> output (2, total);
        // When hostBlock equals total, the loop runs once and the processor itself must split the
        // long block.
        for (int start = 0; start < total; start += hostBlock)
        {
            const int count = std::min (hostBlock, total - start);
            juce::AudioBuffer<float> block (2, count);
            plinket::test::fillUnique (block, start);
            process (processor, block);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, count);
            // Moves the play head on by the block just rendered, so the next block's position
            // follows it as a host would.
            playHead.advance (count, sampleRate);
        }
        return output;
    };

    const auto inAnnouncedBlocks = render (announced);
    const auto inOneBlock = render (total);
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (inOneBlock.getSample (0, i), inAnnouncedBlocks.getSample (0, i)) << "sample " << i;
}

// A mono track records its one channel on both sides of the ring and sounds
// like a stereo track fed the same signal on both channels.
TEST (BlockProcessing, MonoMatchesStereoWithIdenticalChannels)
{
    auto render = [] (int channels)
    {
        PlinketAudioProcessor processor;
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // The layout must be accepted, or the render would not be testing mono at all.
        EXPECT_TRUE (processor.setBusesLayout (layout));
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        setParameter (processor, ParameterKey::amount, 1.0f);
        processor.prepareToPlay (sampleRate, 256);

        std::vector<float> left;
        for (int start = 0; start < 24000; start += 256)
        {
            juce::AudioBuffer<float> block (channels, 256);
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < 256; ++i)
                    block.setSample (channel, i, plinket::test::uniqueSample (0, start + i));
            process (processor, block);
            // Only the first channel is collected, since it is the one both layouts share.
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
            playHead.advance (256, sampleRate);
        }
        return left;
    };

    // Exact comparison of the whole left-channel recordings.
    EXPECT_EQ (render (1), render (2));
}

TEST (BlockProcessing, NonFiniteInputNeverReachesTheOutput)
{
    PlinketAudioProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    setParameter (processor, ParameterKey::amount, 1.0f);
    // Filter and a half mix put the filter and both dry and wet paths in use, so poison has more
    // state to reach.
    setParameter (processor, ParameterKey::filter, 0.7f);
    setParameter (processor, ParameterKey::mix, 0.5f);
    processor.prepareToPlay (sampleRate, 512);

    // Finite samples far beyond full scale overflow the engine's arithmetic as
    // surely as infinities do.
    const float poison[]{ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),      1.0e20f };
    for (int block = 0; block < 400; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        plinket::test::fillUnique (buffer, block * 512);
        if (block >= 10 && block < 20)
            for (int i = 0; i < 512; i += 7)
                buffer.setSample (i % 2, i, poison[(size_t) (i % 6)]);

        process (processor, buffer);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "block " << block << " sample " << i;
        playHead.advance (512, sampleRate);
    }

    // Once the input is clean again, the repeats of clean audio sound as before.
    setParameter (processor, ParameterKey::amount, 0.0f);
    // The same clean block is processed 20 times and the last one is returned, so nothing of the
    // earlier audio remains to be replayed.
    auto settle = [&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 20; ++block)
        {
            plinket::test::fillUnique (buffer, 0);
            process (processor, buffer);
        }
        return buffer;
    };
    const auto clean = settle();
    // The output is back to soft-clipped input within 1e-6, so no poisoned value is left in the
    // processing.
    EXPECT_NEAR (clean.getSample (0, 100), softClip (plinket::test::uniqueSample (0, 100)), 1e-6f);
}

// After bypass the engine starts over at once: the first block after switching
// bypass off starts a slice even when the dice would never fire.
TEST (BlockProcessing, LeavingBypassRetriggers)
{
    auto processor = makeIdleProcessor();
    // Mix 1 makes the output fully wet, and amount stays 0, so the dice never start a slice on
    // their own.
    setParameter (*processor, ParameterKey::mix, 1.0f);
    setParameter (*processor, ParameterKey::bypass, 1.0f);
    for (int block = 0; block < 4; ++block)
    {
        auto buffer = constantBuffer (2, 512, 0.1f);
        process (*processor, buffer);
    }
    // Four bypassed blocks produce no trigger.
    EXPECT_EQ (processor->getTriggerFlash(), 0.0f);

    setParameter (*processor, ParameterKey::bypass, 0.0f);
    auto buffer = constantBuffer (2, 512, 0.1f);
    process (*processor, buffer);
    // The first block after bypass must show a fresh trigger, even though amount 0 would never
    // start one.
    EXPECT_GT (processor->getTriggerFlash(), 0.5f);
    EXPECT_NE (processor->getTriggerKind(), EventKind::none);
}

// Bypassed audio is recorded too, so that a repeat after bypass replays what the
// listener heard, not the audio from before bypass with a seam where it ended.
TEST (BlockProcessing, ARepeatAfterBypassReplaysTheBypassedAudio)
{
    // Below zero before bypass, above it from bypass on; repeats only ever fade.
    // Bypass ends at moments across a step of the free-running clock.
    for (int blocksBefore = 40; blocksBefore < 64; blocksBefore += 3)
    {
        // blocksBefore runs 40, 43, ... 61, eight runs that each end bypass at a different point
        // of the clock's step.
        auto processor = makeIdleProcessor();
        setParameter (*processor, ParameterKey::amount, 1.0f);
        setParameter (*processor, ParameterKey::mix, 1.0f);

        const auto playBlocks = [&] (int blocks, float level)
        {
            float lowest = 1.0f;
            for (int block = 0; block < blocks; ++block)
            {
                auto buffer = constantBuffer (2, 512, level);
                process (*processor, buffer);
                // The first 300 samples of each stretch are skipped, past the 240-sample bypass
                // fade, so the crossfade itself is not measured.
                for (int i = block == 0 ? 300 : 0; i < 512; ++i)
                    lowest = std::min (lowest, buffer.getSample (0, i));
            }
            return lowest;
        };

        // Pre-bypass audio is negative and bypassed audio positive. Since repeats only fade, a
        // negative sample afterwards could only come from audio recorded before bypass.
        playBlocks (blocksBefore, -0.2f);
        setParameter (*processor, ParameterKey::bypass, 1.0f);
        playBlocks (100, 0.2f);
        setParameter (*processor, ParameterKey::bypass, 0.0f);
        // Leaving bypass retriggers at once. Every sample after the fade must be at or above zero,
        // so the repeat replays audio recorded during bypass.
        EXPECT_GE (playBlocks (100, 0.2f), 0.0f) << blocksBefore << " blocks before bypass";
    }
}
