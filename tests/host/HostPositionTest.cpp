#include "support/HostedPlugin.h"
#include "support/ReadPositionProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The host's position as hosts tell it, through the built VST3: rounded, so that it
// wobbles from block to block, or moving slower than the slowest tempo the step clock
// follows. Repeats start where they start for a host that tells the exact position.

using namespace plinket::test;

namespace
{
constexpr double sampleRate = 48000.0;

// A host that counts 1920 ticks to the beat is off by up to half of one.
constexpr double halfTick = 0.5 / 1920.0;

// A host that rounds its position: off by a different amount every block, from
// the second on (the transport starts where the host says).
std::function<double (int)> wobbling()
{
    return [generator = std::mt19937 (1234)] (int block) mutable
    { return block == 0 ? 0.0 : std::uniform_real_distribution<double> (-halfTick, halfTick) (generator); };
}

struct Setting
{
    ParameterKey key;
    float normalised;
};

// How a host moves its transport from the top: at a tempo that may glide from
// `startBpm` to `endBpm` (told anew with every block), and told off by
// `rounding (block)` beats at the start of each block.
struct Transport
{
    double startBpm;
    double endBpm;
    std::function<double (int block)> rounding;

    double bpmAt (int sample, int length) const { return startBpm + (endBpm - startBpm) * sample / length; }
    double slowestBpm() const { return std::min (startBpm, endBpm); }
};

class TellingPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double told = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setPpqPosition (told);
        return info;
    }
};

Stereo render (const std::vector<Setting>& settings, const Transport& transport, int blockSize, int length)
{
    HostedPlugin plugin (BundleFormat::vst3, sampleRate, blockSize);
    if (! plugin)
        return {};
    TellingPlayHead playHead;
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (sampleRate, blockSize);
    for (const auto& s : settings)
        findParameter (*plugin, s.key)->setValue (s.normalised);

    auto audio = probe (length);
    juce::MidiBuffer midi;
    double position = 0.0;
    for (int start = 0, block = 0; start < length; start += blockSize, ++block)
    {
        const int count = std::min (blockSize, length - start);
        playHead.bpm = transport.bpmAt (start, length);
        playHead.told = position + (transport.rounding ? transport.rounding (block) : 0.0);
        float* channels[] = { audio.left.data() + start, audio.right.data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, count);
        plugin->processBlock (buffer, midi);
        position += count * playHead.bpm / (60.0 * sampleRate);
    }
    plugin->releaseResources();
    return audio;
}

constexpr float rateOf (int index)
{
    return (float) index / 6.0f;
}
constexpr int sixteenth = 2, thirtySecond = 3;

const std::vector<Setting> diceRepeats{ { ParameterKey::amount, 0.5f },
                                        { ParameterKey::rate, rateOf (sixteenth) },
                                        { ParameterKey::reverse, 0.0f } };

// Every step plays the last one reversed or, a semitone span up, pitched; the dice choose.
const std::vector<Setting> diceStepEffects{ { ParameterKey::repeatOn, 0.0f },
                                            { ParameterKey::rate, rateOf (sixteenth) },
                                            { ParameterKey::pitch, 0.75f },
                                            { ParameterKey::reverse, 0.5f } };

struct WobbleCase
{
    const char* name;
    const std::vector<Setting>* settings;
    int blockSize;
    // A steady tempo whose sixteenth is a whole number of blocks, so that every step
    // boundary falls on a block start, where the wobble decides which block crosses
    // it; or a ritardando, which the host tells anew with every block.
    double startBpm, endBpm;
};

class WobblingPosition : public ::testing::TestWithParam<WobbleCase>
{
};
} // namespace

TEST_P (WobblingPosition, StartsTheRepeatsOfASteadyHost)
{
    const auto& c = GetParam();
    constexpr int length = 5 * (int) sampleRate;
    const Transport steady{ c.startBpm, c.endBpm, {} };
    const Transport rounding{ c.startBpm, c.endBpm, wobbling() };
    const auto expected = jumpsBack (render (*c.settings, steady, c.blockSize, length));
    const auto wobbled = render (*c.settings, rounding, c.blockSize, length);
    ASSERT_EQ (wobbled.size(), length);

    ASSERT_GE (expected.size(), 15u) << "too few repeats to compare";
    const double wobbleSamples = halfTick * 60.0 * sampleRate / steady.slowestBpm();
    std::string firstMiss;
    EXPECT_EQ (unmatchedStarts (expected, jumpsBack (wobbled), wobbleSamples + 1.0, firstMiss), 0)
        << "of " << expected.size() << "; " << firstMiss;
}

INSTANTIATE_TEST_SUITE_P (
    Blocks, WobblingPosition,
    ::testing::Values (WobbleCase{ "DiceRepeatsIn64SampleBlocks", &diceRepeats, 64, 117.1875, 117.1875 },
                       WobbleCase{ "DiceRepeatsIn500SampleBlocks", &diceRepeats, 500, 120.0, 120.0 },
                       WobbleCase{ "DiceRepeatsIn512SampleBlocks", &diceRepeats, 512, 117.1875, 117.1875 },
                       WobbleCase{ "StepEffectsIn64SampleBlocks", &diceStepEffects, 64, 117.1875, 117.1875 },
                       WobbleCase{ "StepEffectsIn500SampleBlocks", &diceStepEffects, 500, 120.0, 120.0 },
                       WobbleCase{ "StepEffectsIn512SampleBlocks", &diceStepEffects, 512, 117.1875, 117.1875 },
                       WobbleCase{ "DiceRepeatsSlowingIn64SampleBlocks", &diceRepeats, 64, 120.0, 90.0 },
                       WobbleCase{ "StepEffectsSlowingIn64SampleBlocks", &diceStepEffects, 64, 120.0, 90.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Below the slowest tempo the clock follows, steps keep the length of that tempo,
// while the host's position moves at its own. A host that tells the position with
// every sample leaves the clock nothing to count by itself: in blocks the repeats
// start where they start for it, with the same decisions.
TEST (SlowHost, StartsTheRepeatsOfAHostThatTellsEverySampleAt3Bpm)
{
    const std::vector<Setting> settings{ { ParameterKey::amount, 0.5f },
                                         { ParameterKey::rate, rateOf (thirtySecond) },
                                         { ParameterKey::pattern, 5.0f / 5.0f }, // "TRIPLET"
                                         { ParameterKey::repeats, 1.0f / 15.0f } };
    constexpr int length = 900000; // eleven steps, within one turn of the probe
    const Transport slow{ 3.0, 3.0, {} };
    const auto everySample = render (settings, slow, 1, length);
    const auto inBlocks = render (settings, slow, 512, length);

    const auto expected = jumpsBack (everySample);
    ASSERT_GE (expected.size(), 3u) << "too few repeats to compare";
    std::string firstMiss;
    EXPECT_EQ (unmatchedStarts (expected, jumpsBack (inBlocks), 0.0, firstMiss), 0)
        << "of " << expected.size() << "; " << firstMiss;
}
