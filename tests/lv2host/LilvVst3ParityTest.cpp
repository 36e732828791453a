#include "LilvTestSupport.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace plinket::lilvtest;
using plinket::test::BundleFormat;
using plinket::test::findParameter;
using plinket::test::HostedPlugin;

namespace
{
constexpr int renderLength = 6 * (int) sampleRate;
// Each block moves the beat by a fraction with a short binary expansion at
// both tempi, so the host's running position is exact whichever way it is
// added up and told.
const std::vector<int> blockSizes{ 450, 225, 900 };

struct ParityCase
{
    const char* name;
    std::vector<Setting> settings;
};

const ParityCase parityCases[]{
    { "DiceRepeats", { { ParameterKey::amount, 1.0f } } },
    { "ReversedPitchedTapeAndCrush",
      { { ParameterKey::amount, 0.9f },
        { ParameterKey::reverse, 0.7f },
        { ParameterKey::pitch, 0.8f },
        { ParameterKey::tape, 0.5f },
        { ParameterKey::crush, 0.4f },
        { ParameterKey::mix, 0.7f } } },
    { "SnipAndPunch",
      { { ParameterKey::amount, 1.0f }, { ParameterKey::snip, 0.45f }, { ParameterKey::declickPunch, 1.0f } } },
};

Stereo renderLv2 (const ParityCase& c)
{
    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    if (! plugin)
        return {};
    for (const auto& s : c.settings)
        plugin.setParameter (idOf (s.key), s.plain);

    Session session;
    auto audio = probe (renderLength);
    size_t n = 0;
    for (int start = 0; start < renderLength;)
    {
        const int count = std::min (blockSizes[n++ % blockSizes.size()], renderLength - start);
        if (session.beforeBlock (start))
        {
            // Told like Ardour, in a block of no samples of its own.
            plugin.tellPosition (
                lv2host::TimePosition::likeArdour (start, true, session.quarterNotes, (float) session.bpm));
            plugin.run (nullptr, nullptr, 0);
        }
        plugin.run (audio.left.data() + start, audio.right.data() + start, count);
        session.afterBlock (count);
        start += count;
    }
    return audio;
}

int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto at = std::mismatch (a.begin(), a.end(), b.begin(), b.end());
    return at.first == a.end() ? -1 : (int) (at.first - a.begin());
}

class LilvVst3Parity : public ::testing::TestWithParam<ParityCase>
{
};

juce::MemoryBlock vst3PluginState (juce::AudioPluginInstance& vst3)
{
    juce::MemoryBlock hostState, blob;
    vst3.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
        blob.fromBase64Encoding (component->getAllSubText());
    return blob;
}

// Hands the VST3 this plug-in state inside the host state it saved, as a host
// reopening a project does.
void restoreVst3PluginState (juce::AudioPluginInstance& vst3, const juce::MemoryBlock& blob)
{
    juce::MemoryBlock hostState;
    vst3.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (blob.toBase64Encoding());
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    vst3.setStateInformation (edited.getData(), (int) edited.getSize());
}
} // namespace

// The same settings and session, told like Ardour to the LV2 and every block
// to the VST3, through a tempo change and a loop jump.
TEST_P (LilvVst3Parity, RendersTheVST3SampleForSample)
{
    const auto lv2 = renderLv2 (GetParam());
    const auto vst3 = renderVst3 (GetParam().settings, blockSizes, renderLength);
    ASSERT_EQ (lv2.size(), renderLength);
    ASSERT_EQ (vst3.size(), renderLength);
    EXPECT_FALSE (jumpsBack (vst3).empty()) << "the settings never repeat";
    EXPECT_EQ (firstDifference (lv2.left, vst3.left), -1);
    EXPECT_EQ (firstDifference (lv2.right, vst3.right), -1);
}

INSTANTIATE_TEST_SUITE_P (Settings, LilvVst3Parity, ::testing::ValuesIn (parityCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (LilvState, CrossesBetweenTheLV2AndTheVST3BothWays)
{
    const auto& settings = parityCases[1].settings;
    const auto world = lv2host::World::load (bundlePath());

    // LV2 to VST3: what lilv's host saves, the VST3 opens with the same values.
    lv2host::Instance lv2 (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (lv2);
    for (const auto& s : settings)
        lv2.setParameter (idOf (s.key), s.plain);
    float silence[64]{};
    lv2.run (silence, silence, 64);
    juce::MemoryBlock lv2Blob;
    ASSERT_TRUE (lv2Blob.fromBase64Encoding (lv2.pluginStateString()));

    HostedPlugin vst3 (BundleFormat::vst3, sampleRate, maxBlock);
    ASSERT_TRUE (vst3);
    restoreVst3PluginState (*vst3, lv2Blob);
    for (const auto& s : settings)
        EXPECT_NEAR (findParameter (*vst3, s.key)->getValue(), s.normalised, 1.0e-6f) << s.key << " in the VST3";

    // VST3 to LV2: a fresh LV2 instance opens the VST3's state with its values.
    HostedPlugin source (BundleFormat::vst3, sampleRate, maxBlock);
    for (const auto& s : settings)
        findParameter (*source, s.key)->setValue (1.0f - s.normalised);
    const auto vst3Blob = vst3PluginState (*source);
    ASSERT_GT (vst3Blob.getSize(), 0u);

    lv2host::Instance fresh (world, pluginUri(), sampleRate, maxBlock);
    fresh.run (silence, silence, 64);
    ASSERT_TRUE (fresh.restorePluginStateString (vst3Blob.toBase64Encoding().toStdString()));
    fresh.run (silence, silence, 64);
    for (const auto& s : settings)
        EXPECT_NEAR (fresh.notifiedValues().at (idOf (s.key)), 1.0f - s.plain, 1.0e-6f) << s.key << " in the LV2";
}
