/*
 * Renders eight seconds of stereo input through the built VST3 and LV2 bundles with the same
 * settings, transport and mid-render automation, and requires both renders to match on every
 * sample. Each render loads its bundle, hands it a HostTransport, applies the case's settings, and
 * processes in blocks. Before each block it may apply the automation; after each block it advances
 * the transport. HostTransport can hand its position over with every block or, as some LV2 hosts
 * do, only when it changes. Both tests are instantiated once per RenderCase, named after the case.
 */
#include "HostAutomation.h"

#include <gtest/gtest.h>

using plinket::test::applyAutomation;
using plinket::test::BundleFormat;
using plinket::test::choice;
using plinket::test::HostAutomation;
using plinket::test::HostedPlugin;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int renderSeconds = 8;

// How a host reports its transport. A VST3 host hands the position over with
// every block; LV2 hosts such as Ardour, Carla and jalv send a time:Position
// only when the transport starts, stops, jumps or changes tempo.
enum class PositionUpdates
{
    everyBlock,
    onChangeOnly
};

class HostTransport : public juce::AudioPlayHead
{
public:
    HostTransport (double tempo, bool isPlaying, PositionUpdates updatesToSend) :
        bpm (tempo),
        playing (isPlaying),
        updates (updatesToSend)
    {
    }

    // In on-change mode only the queries made before the first advance get a position; every later
    // one gets none.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (updates == PositionUpdates::onChangeOnly && ! changed)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        return info;
    }

    // Clears changed, so an on-change transport goes quiet after its first block. At 120 bpm and
    // 48 kHz, a 512-sample block moves 512 × 120 / 2,880,000 ≈ 0.0213 quarter notes.
    void advance (int numSamples)
    {
        changed = false;
        if (playing)
            ppq += numSamples * bpm / (60.0 * sampleRate);
    }

private:
    double bpm, ppq = 0.0;
    bool playing;
    PositionUpdates updates;
    bool changed = true;
};

struct RenderCase
{
    const char* name;
    std::vector<HostAutomation> settings;
    // Sent half-way through the render, between two blocks.
    std::vector<HostAutomation> automation;
    double bpm = 120.0;
    bool playing = true;
    int blockSize = 512;
};

const RenderCase renderCases[]{
    { "DiceRepeats", { { ParameterKey::amount, 1.0f } }, {} },
    { "ReversedPitchedAndGliding",
      { { ParameterKey::amount, 0.9f },
        { ParameterKey::reverse, 0.7f },
        { ParameterKey::pitch, 0.85f },
        { ParameterKey::glide, 0.3f },
        { ParameterKey::repeats, 0.4f },
        { ParameterKey::seed, 0.123f } },
      {} },
    { "TapeRollSnipAndFade",
      { { ParameterKey::amount, 1.0f },
        { ParameterKey::tape, 0.8f },
        { ParameterKey::roll, 0.75f },
        { ParameterKey::snip, 0.45f },
        { ParameterKey::fade, 0.2f } },
      {} },
    { "CrushFilterPunchAndGain",
      { { ParameterKey::amount, 1.0f },
        { ParameterKey::crush, 0.6f },
        { ParameterKey::filter, 0.85f },
        { ParameterKey::declickPunch, 1.0f },
        { ParameterKey::mix, 0.6f },
        { ParameterKey::gain, 0.8f } },
      {} },
    { "StepEffects",
      { { ParameterKey::repeatOn, 0.0f },
        { ParameterKey::amount, 1.0f },
        { ParameterKey::tape, 0.5f },
        { ParameterKey::reverse, 0.5f },
        { ParameterKey::pitch, 0.3f },
        { ParameterKey::filter, 0.2f } },
      {} },
    { "HeldPatternAtAnOddTempoAndBlockSize",
      { { ParameterKey::hold, 1.0f },
        { ParameterKey::pattern, choice (3, 6) },
        { ParameterKey::length, choice (2, 6) },
        { ParameterKey::rate, choice (2, 7) } },
      {},
      97.5,
      true,
      301 },
    { "AutomationMidRender",
      { { ParameterKey::amount, 0.0f } },
      { { ParameterKey::amount, 1.0f },
        { ParameterKey::rate, choice (3, 7) },
        { ParameterKey::pitch, 0.1f },
        { ParameterKey::repeatOn, 0.0f },
        { ParameterKey::bypass, 1.0f } } },
    { "FreeRunningWithTheTransportStopped",
      { { ParameterKey::amount, 1.0f }, { ParameterKey::rate, choice (6, 7) } },
      {},
      120.0,
      false },
};

float inputSample (int channel, int index)
{
    return plinket::test::uniqueSample (channel, index);
}

juce::AudioBuffer<float> render (BundleFormat format, const RenderCase& renderCase, PositionUpdates updates)
{
    // The plug-in is created with the case's block size, and prepareToPlay below repeats it, so
    // both formats see the same block length.
    HostedPlugin plugin (format, sampleRate, renderCase.blockSize);
    // 8 × 48,000 = 384,000 samples per channel, filled with the same input for both formats.
    juce::AudioBuffer<float> output (2, renderSeconds * (int) sampleRate);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            output.setSample (channel, i, inputSample (channel, i));

    // A failed load is reported, and the unprocessed input is returned, so the comparison still
    // has buffers of the right size.
    if (! plugin)
    {
        ADD_FAILURE() << "cannot load the " << nameOf (format);
        return output;
    }

    HostTransport transport (renderCase.bpm, renderCase.playing, updates);
    plugin->setPlayHead (&transport);
    plugin->prepareToPlay (sampleRate, renderCase.blockSize);
    applyAutomation (*plugin, renderCase.settings);

    // At sample 192,000: with 512-sample blocks this is block 375 exactly; with 301 the first
    // block at or past it starts at 638 × 301 = 192,038.
    const int automationPoint = output.getNumSamples() / 2;
    bool automated = false;
    plinket::test::processInBlocks (
        *plugin, output, renderCase.blockSize,
        [&] (int start)
        {
            if (! automated && start >= automationPoint)
            {
                applyAutomation (*plugin, renderCase.automation);
                automated = true;
            }
        },
        [&] (int count) { transport.advance (count); });

    plugin->releaseResources();
    return output;
}

// The first sample at which two renders differ, or -1.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    // Compares exact bit values, so any drift, however small, counts as a difference.
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (! juce::exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
            return i;
    return -1;
}

bool differsFromInput (const juce::AudioBuffer<float>& rendered)
{
    // Checks channel 0 only, against a threshold of 0.001.
    for (int i = 0; i < rendered.getNumSamples(); ++i)
        if (std::abs (rendered.getSample (0, i) - inputSample (0, i)) > 1.0e-3f)
            return true;
    return false;
}

void expectSampleIdentical (const juce::AudioBuffer<float>& vst3, const juce::AudioBuffer<float>& lv2)
{
    // The ASSERT leaves the function when the VST3 render barely differs from the input, because
    // two untouched renders would match trivially.
    ASSERT_TRUE (differsFromInput (vst3)) << "the settings never changed the sound";
    for (int channel = 0; channel < 2; ++channel)
    {
        const int at = firstDifference (vst3, lv2, channel);
        // std::max keeps the index in range when the renders agree and at is -1.
        EXPECT_EQ (at, -1) << "channel " << channel << " differs first at sample " << at << ": VST3 "
                           << vst3.getSample (channel, std::max (at, 0)) << ", LV2 "
                           << lv2.getSample (channel, std::max (at, 0));
    }
}

class FormatRenderParity : public ::testing::TestWithParam<RenderCase>
{
};
} // namespace

TEST_P (FormatRenderParity, LV2RendersTheVST3SampleForSample)
{
    const auto vst3 = render (BundleFormat::vst3, GetParam(), PositionUpdates::everyBlock);
    const auto lv2 = render (BundleFormat::lv2, GetParam(), PositionUpdates::everyBlock);
    expectSampleIdentical (vst3, lv2);
}

// An LV2 host that tells the position only when it changes must still drive
// the step clock as a host telling it every block does.
TEST_P (FormatRenderParity, LV2FollowsAHostThatSendsThePositionOnlyOnChanges)
{
    const auto vst3 = render (BundleFormat::vst3, GetParam(), PositionUpdates::everyBlock);
    const auto lv2 = render (BundleFormat::lv2, GetParam(), PositionUpdates::onChangeOnly);
    expectSampleIdentical (vst3, lv2);
}

// Each case's name becomes its test name, so names must stay letters and digits to be valid in
// googletest.
INSTANTIATE_TEST_SUITE_P (Settings, FormatRenderParity, ::testing::ValuesIn (renderCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
