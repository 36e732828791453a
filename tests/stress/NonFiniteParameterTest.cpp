/*
 * Checks, for every hosted parameter and each of NaN, positive and negative infinity, that a VST3
 * instance given that value sounds exactly like one given the parameter's default. Both instances
 * start from settings that make every parameter audible and play the same stereo sine. Their
 * outputs are compared for 80 blocks, then both receive 0.3 and are compared for 40 more. Any
 * non-finite output sample or any difference fails.
 */
#include "support/HostSimulation.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plinket::test::FakePlayHead;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 80 blocks of 512 are 40960 samples, about 0.85 s at 48 kHz.
constexpr int damagedBlocks = 80;   // long enough for voices to start and replay
constexpr int recoveredBlocks = 40; // after the host sends a normal value again

const float nonFiniteValues[]{ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() };

// Settings under which every parameter is heard: voices on every step, pitched,
// shaped and filtered, so a parameter that lands anywhere but its default shows.
const std::pair<ParameterKey, float> audibleSettings[]{
    { ParameterKey::amount, 1.0f }, { ParameterKey::pitch, 0.8f }, { ParameterKey::glide, 0.7f },
    { ParameterKey::filter, 0.3f }, { ParameterKey::roll, 0.6f },  { ParameterKey::fade, 0.3f },
    { ParameterKey::crush, 0.2f },  { ParameterKey::mix, 0.8f },   { ParameterKey::declickPunch, 0.3f },
};

// One instance with its own play head, buffer and sample counter; two built the same way and
// stepped together receive identical input and transport.
struct Hosted
{
    plinket::test::HostedPlugin plugin{ plinket::test::BundleFormat::vst3, sampleRate, blockSize };
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer{ 2, blockSize };
    int64_t played = 0;

    Hosted()
    {
        if (! plugin)
            return;
        for (const auto& [key, value] : audibleSettings)
            plinket::test::findParameter (*plugin, key)->setValueNotifyingHost (value);
        plugin->setPlayHead (&playHead);
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    // By position in the plug-in's parameter list, so the same index names the same parameter in
    // both instances.
    juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

    void processBlock()
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.6f * std::sin (0.0123f * (float) (played + i) + (float) channel));

        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        played += blockSize;
        playHead.advance (blockSize, sampleRate);
    }
};

struct Comparison
{
    int64_t nonFinite = 0;
    int64_t mismatches = 0;
};

// Processes one block on each side, then compares every sample; the counts add up over all blocks,
// so one differing sample anywhere fails.
Comparison playBoth (Hosted& damaged, Hosted& reference, int blocks)
{
    Comparison result;
    for (int block = 0; block < blocks; ++block)
    {
        damaged.processBlock();
        reference.processBlock();
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float out = damaged.buffer.getSample (channel, i);
                result.nonFinite += std::isfinite (out) ? 0 : 1;
                result.mismatches += juce::exactlyEqual (out, reference.buffer.getSample (channel, i)) ? 0 : 1;
            }
        }
    }
    return result;
}
} // namespace

// A host that sends NaN or an infinity for a parameter gets that parameter's
// default, and a normal value afterwards takes effect from the next block on.
TEST (NonFiniteParameter, SoundsAsTheDefaultAndRecoversAtOnce)
{
    // A throwaway instance serves only to count the hosted parameters, which must match the
    // table's count.
    const int hostedCount = Hosted().plugin->getParameters().size();
    ASSERT_EQ (hostedCount, (int) parameterCount);

    for (int index = 0; index < hostedCount; ++index)
    {
        for (const float value : nonFiniteValues)
        {
            Hosted damaged, reference;
            auto& damagedParameter = damaged.parameter (index);
            auto& referenceParameter = reference.parameter (index);
            SCOPED_TRACE (damagedParameter.getName (100) + " set to " + juce::String (value));

            damagedParameter.setValueNotifyingHost (value);
            // The reference gets the parameter's own default, the value the damaged instance is
            // expected to sound as.
            referenceParameter.setValueNotifyingHost (referenceParameter.getDefaultValue());

            const auto whileDamaged = playBoth (damaged, reference, damagedBlocks);
            EXPECT_EQ (whileDamaged.nonFinite, 0);
            EXPECT_EQ (whileDamaged.mismatches, 0);

            const float normal = 0.3f;
            // Both take the same normal value before the next block, with no blocks allowed for
            // settling.
            damagedParameter.setValueNotifyingHost (normal);
            referenceParameter.setValueNotifyingHost (normal);

            const auto afterwards = playBoth (damaged, reference, recoveredBlocks);
            EXPECT_EQ (afterwards.nonFinite, 0);
            EXPECT_EQ (afterwards.mismatches, 0);
        }
    }
}
