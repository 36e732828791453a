/*
 * Checks that NaN or infinity in the input is heard as silence. Two VST3 instances with the same
 * settings play the same signal, except that one gets a burst of non-finite samples in block 300
 * and the other gets zeros in the same places. Every output sample of the damaged instance must be
 * finite and bit-for-bit equal to the silenced one's, for each settings row with each burst row,
 * until well after the burst.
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
constexpr int blockSize = 480;
constexpr int burstBlock = 300;                        // after 3 s of clean input
// 1401 blocks in all; the 1100 blocks after the burst block are 528000 samples, 11 s at 48 kHz.
constexpr int totalBlocks = burstBlock + 1 + 11 * 100; // then longer than the ten-second ring
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Values are normalised 0 to 1 and reach the plug-in through setValueNotifyingHost, as host
// automation would.
struct SettingsRow
{
    const char* name;
    std::vector<std::pair<ParameterKey, float>> normalisedValues;
};

// Repeats that replay the damaged step through the filter and crush, and the
// step effects that sweep the whole output through their own filter.
const SettingsRow settingsRows[]{
    { "repeats through filter and crush",
      { { ParameterKey::amount, 1.0f },
        { ParameterKey::filter, 0.9f },
        { ParameterKey::crush, 0.4f },
        { ParameterKey::pitch, 0.7f },
        { ParameterKey::declickPunch, 0.1f } } },
    { "step effects with filter",
      { { ParameterKey::amount, 1.0f },
        { ParameterKey::repeatOn, 0.0f },
        { ParameterKey::filter, 0.1f },
        { ParameterKey::tape, 0.6f },
        { ParameterKey::reverse, 0.5f } } },
};

struct BurstRow
{
    const char* name;
    int channel; // -1 for both
    int firstSample, numSamples;
    float value;
};

const BurstRow burstRows[]{
    { "one NaN sample", -1, 17, 1, nan },
    { "positive infinity on the left", 0, 200, 1, inf },
    { "negative infinity on the right", 1, 3, 1, -inf },
    { "a whole block of NaN", -1, 0, blockSize, nan },
};

// A finite test signal: a sine whose phase differs by channel, plus an offset that flips every 600
// samples, +0.2 for indices 0 to 599 and -0.2 for 600 to 1199, so the peak stays within 0.7.
float cleanInput (int channel, std::int64_t index)
{
    return 0.5f * (float) std::sin (0.013 * (double) index + channel) + ((index / 600) % 2 == 0 ? 0.2f : -0.2f);
}

// An instance that failed to load is returned as it is, so the caller's ASSERT_TRUE reports it; a
// key with no matching parameter is skipped.
plinket::test::HostedPlugin preparedPlugin (const SettingsRow& settings, FakePlayHead& playHead)
{
    plinket::test::HostedPlugin plugin (plinket::test::BundleFormat::vst3, sampleRate, blockSize);
    if (! plugin)
        return plugin;

    for (const auto& [key, value] : settings.normalisedValues)
        if (auto* parameter = plinket::test::findParameter (*plugin, key))
            parameter->setValueNotifyingHost (value);

    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}
} // namespace

// A NaN or infinity from upstream is heard as silence: the output matches that
// of the same input with those samples silenced, during the damage and for
// longer than the capture ring remembers.
TEST (NonFiniteInput, IsHeardAsSilenceAndLeavesNoTrace)
{
    for (const auto& settings : settingsRows)
    {
        for (const auto& burst : burstRows)
        {
            SCOPED_TRACE (std::string (settings.name) + ", " + burst.name);
            // Both instances read one play head, which advances once per block after both have
            // processed, so they always see the same position.
            FakePlayHead playHead;
            auto damaged = preparedPlugin (settings, playHead);
            auto silenced = preparedPlugin (settings, playHead);
            ASSERT_TRUE (damaged);
            ASSERT_TRUE (silenced);

            juce::AudioBuffer<float> damagedBlock (2, blockSize), silencedBlock (2, blockSize);
            juce::MidiBuffer midi;
            std::int64_t nonFinite = 0, mismatches = 0, firstMismatch = -1;

            for (int block = 0; block < totalBlocks; ++block)
            {
                // Every sample is rewritten each block because processBlock leaves its output in
                // the buffer.
                for (int channel = 0; channel < 2; ++channel)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto index = (std::int64_t) block * blockSize + i;
                        // For example, the left-channel infinity hits only block 300, channel 0,
                        // sample 200, which is absolute sample 144200.
                        const bool hit = block == burstBlock && (burst.channel < 0 || burst.channel == channel)
                                         && i >= burst.firstSample && i < burst.firstSample + burst.numSamples;
                        damagedBlock.setSample (channel, i, hit ? burst.value : cleanInput (channel, index));
                        silencedBlock.setSample (channel, i, hit ? 0.0f : cleanInput (channel, index));
                    }
                }

                damaged->processBlock (damagedBlock, midi);
                silenced->processBlock (silencedBlock, midi);
                playHead.advance (blockSize, sampleRate);

                for (int channel = 0; channel < 2; ++channel)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float out = damagedBlock.getSample (channel, i);
                        nonFinite += std::isfinite (out) ? 0 : 1;
                        // Exact equality with no tolerance: any difference in any sample at any
                        // time counts.
                        if (! juce::exactlyEqual (out, silencedBlock.getSample (channel, i)))
                        {
                            if (firstMismatch < 0)
                                firstMismatch = (std::int64_t) block * blockSize + i;
                            ++mismatches;
                        }
                    }
                }
            }

            EXPECT_EQ (nonFinite, 0);
            EXPECT_EQ (mismatches, 0) << "first at sample " << firstMismatch << ", the damage was at sample "
                                      << burstBlock * blockSize + burst.firstSample;
        }
    }
}
