/*
 * Checks that the plug-in hosted through JUCE as LV2 looks, saves and sounds like the same plug-in
 * hosted as VST3. Each host wraps the plug-in's own XML state differently, so pluginBlobOf digs
 * the blob out of either host state, plinketStateOf turns it into XML, and restorePluginState goes
 * the other way by swapping a new blob into a saved LV2 host state. Tests that change values
 * through automation or state call processOneBlock before reading anything back, since the LV2
 * instance only exchanges parameter values while it processes. Most tests assert LV2 results
 * against VST3 results; the rest check the LV2 description, bypass, latency, a state round trip
 * and the editor's scale.
 */
#include "HostAutomation.h"
#include "support/HostedPlugin.h"
#include "support/TestEnvironment.h"
#include "support/XErrorsIgnored.h"

#include <gtest/gtest.h>

#include <optional>

using plinket::test::BundleFormat;
using plinket::test::findParameter;
using plinket::test::HostedPlugin;

namespace
{
// Yields a number only when the trimmed text holds nothing but signs, dots and digits: "0.8" gives
// 0.8 and "-3.5" gives -3.5, while "Off", "12 dB", "1e-3" and "" give nullopt.
std::optional<double> numberIn (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("-+.0123456789"))
        return std::nullopt;
    return trimmed.getDoubleValue();
}

// What a host can show of a parameter: a number, or a word for choices and switches.
void expectSameValueText (const juce::String& vst3Text, const juce::String& lv2Text)
{
    // The VST3 text decides the kind of comparison: a numeric text needs a numeric LV2 text within
    // 1e-4, so "0.5" and "0.50000" agree; any other text must match exactly.
    const auto vst3Number = numberIn (vst3Text);
    if (vst3Number.has_value())
    {
        const auto lv2Number = numberIn (lv2Text);
        ASSERT_TRUE (lv2Number.has_value()) << lv2Text;
        EXPECT_NEAR (*lv2Number, *vst3Number, 1.0e-4) << vst3Text << " / " << lv2Text;
    }
    else
        EXPECT_EQ (lv2Text, vst3Text);
}

// The plug-in's own state blob inside what each host saves in its project:
// JUCE's VST3 host keeps the component state in base64 under "IComponent",
// an LV2 host keeps the plug-in's state property in Turtle.
juce::MemoryBlock pluginBlobOf (BundleFormat format, const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock blob;
    if (format == BundleFormat::vst3)
    {
        // A missing or unreadable XML, or one without an IComponent child, leaves the blob empty.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            blob.fromBase64Encoding (component->getAllSubText());
        return blob;
    }

    // The blob is the first double-quoted string after the StateString key, decoded from base64;
    // with no key, fromFirstOccurrenceOf yields an empty string and so an empty blob.
    const auto turtle = hostState.toString();
    const auto afterKey = turtle.fromFirstOccurrenceOf (PLINKET_LV2_URI ":StateString>", false, false);
    blob.fromBase64Encoding (
        afterKey.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    return blob;
}

// An LV2 plug-in and its host exchange parameter values as messages within
// the processing of a block.
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    // One 512-sample block of silence at 48 kHz is enough for the exchange of parameter messages
    // to happen.
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);
    plugin.releaseResources();
}

std::unique_ptr<juce::XmlElement> plinketStateOf (BundleFormat format, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto blob = pluginBlobOf (format, hostState);
    // Null when the blob is empty or isn't JUCE's binary-wrapped XML.
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Hands the LV2 plug-in this state the way a host reopening a project does:
// inside the host state it saved, in place of the plug-in's own blob.
void restorePluginState (juce::AudioPluginInstance& lv2, const juce::XmlElement& state)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    juce::MemoryBlock hostState;
    lv2.getStateInformation (hostState);
    const auto saved = pluginBlobOf (BundleFormat::lv2, hostState);
    // Only the old base64 text is replaced, so the rest of the Turtle stays as the host saved it;
    // this needs the saved encoding to appear verbatim in that text.
    const auto turtle = hostState.toString().replace (saved.toBase64Encoding(), blob.toBase64Encoding());
    lv2.setStateInformation (turtle.toRawUTF8(), (int) turtle.getNumBytesAsUTF8());
}
} // namespace

TEST (LV2Host, DescribesPlinketByOrvaneUnderItsFixedURI)
{
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (lv2);

    EXPECT_EQ (lv2.description.name, "Plinket");
    EXPECT_EQ (lv2.description.manufacturerName, "Orvane");
    EXPECT_EQ (lv2.description.fileOrIdentifier, PLINKET_LV2_URI);
    EXPECT_EQ (lv2.description.pluginFormatName, "LV2");
    EXPECT_FALSE (lv2.description.isInstrument);
    EXPECT_EQ (lv2.description.numInputChannels, 2);
    EXPECT_EQ (lv2.description.numOutputChannels, 2);
    EXPECT_FALSE (lv2->acceptsMidi());
    EXPECT_TRUE (lv2->hasEditor());
}

// An LV2 host lists the host bypass (the lv2:enabled port) first and then the
// plug-in's parameters by their URIs, which sorts them by ID: LV2 gives
// parameters no order of their own.
TEST (LV2Host, ShowsTheHostBypassAndTheVST3ParametersWithNamesRangesAndDefaults)
{
    HostedPlugin vst3 (BundleFormat::vst3);
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (vst3);
    ASSERT_TRUE (lv2);

    const auto& shown = lv2->getParameters();
    // Exactly one extra parameter, the host bypass, which must come first.
    ASSERT_EQ (shown.size(), vst3->getParameters().size() + 1);
    EXPECT_EQ (shown[0], lv2->getBypassParameter());

    for (auto* vst3Parameter : vst3->getParameters())
    {
        const auto name = vst3Parameter->getName (100);
        SCOPED_TRACE (name);
        const auto* lv2Parameter = [&]() -> juce::AudioProcessorParameter*
        {
            // Starts at 1 to skip the host bypass and matches by name, cut to 100 characters.
            for (int i = 1; i < shown.size(); ++i)
                if (shown[i]->getName (100) == name)
                    return shown[i];
            return nullptr;
        }();
        ASSERT_NE (lv2Parameter, nullptr);

        EXPECT_NEAR (lv2Parameter->getDefaultValue(), vst3Parameter->getDefaultValue(), 1.0e-6);
        expectSameValueText (vst3Parameter->getCurrentValueAsText(), lv2Parameter->getCurrentValueAsText());
        expectSameValueText (vst3Parameter->getText (0.0f, 100), lv2Parameter->getText (0.0f, 100));
        expectSameValueText (vst3Parameter->getText (1.0f, 100), lv2Parameter->getText (1.0f, 100));

        // Only choices and switches, whose text at 0 is no number, are checked step by step: with
        // 7 steps, last is 6 and the values 0, 1/6, 2/6 … 1 must show the same word in both
        // formats.
        if (! numberIn (vst3Parameter->getText (0.0f, 100)).has_value())
        {
            ASSERT_EQ (lv2Parameter->getNumSteps(), vst3Parameter->getNumSteps());
            const auto last = (float) (vst3Parameter->getNumSteps() - 1);
            for (int step = 0; step <= (int) last; ++step)
                EXPECT_EQ (lv2Parameter->getText ((float) step / last, 100),
                           vst3Parameter->getText ((float) step / last, 100));
        }
    }
}

TEST (LV2Host, OffersBypassAsTheHostBypassAndReportsNoLatency)
{
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (lv2);

    auto* bypass = lv2->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The host bypass starts off.
    EXPECT_EQ (bypass->getValue(), 0.0f);

    lv2->prepareToPlay (48000.0, 512);
    EXPECT_EQ (lv2->getLatencySamples(), 0);
    lv2->releaseResources();
}

TEST (LV2Host, StateSavedByOneInstanceRestoresInAnotherWithPresetNameAndScale)
{
    HostedPlugin source (BundleFormat::lv2);
    HostedPlugin target (BundleFormat::lv2);
    HostedPlugin again (BundleFormat::lv2);
    ASSERT_TRUE (source);
    ASSERT_TRUE (target);
    ASSERT_TRUE (again);

    // Starts from a fresh instance's own state and changes the preset name, the UI scale and the
    // value of the amount parameter's child element.
    auto state = plinketStateOf (BundleFormat::lv2, *source);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("presetName", "Rewind Room");
    state->setAttribute ("uiScale", 0.8);
    for (auto* parameter : state->getChildIterator())
        if (parameter->getStringAttribute ("id") == parameterID (ParameterKey::amount))
            parameter->setAttribute ("value", 0.8);

    restorePluginState (*target, *state);
    // Without a processed block the restored parameter values would not yet have reached the LV2
    // host's side.
    processOneBlock (*target);
    const auto restored = plinketStateOf (BundleFormat::lv2, *target);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "Rewind Room");
    EXPECT_NEAR (restored->getDoubleAttribute ("uiScale"), 0.8, 1.0e-6);
    // The restored 0.8 must show as "0.8" through the LV2 parameter as well as in the state.
    EXPECT_EQ (findParameter (*target, ParameterKey::amount)->getCurrentValueAsText(), "0.8");

    juce::MemoryBlock targetState;
    target->getStateInformation (targetState);
    // A third instance takes the target's whole host state; the plug-in blob it saves must equal
    // the target's byte for byte.
    again->setStateInformation (targetState.getData(), (int) targetState.getSize());
    juce::MemoryBlock againState;
    again->getStateInformation (againState);
    EXPECT_EQ (pluginBlobOf (BundleFormat::lv2, againState), pluginBlobOf (BundleFormat::lv2, targetState));
}

TEST (LV2Host, SavesTheSamePluginStateAsTheVST3)
{
    HostedPlugin vst3 (BundleFormat::vst3);
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (vst3);
    ASSERT_TRUE (lv2);

    // Both get identical automation; choice (2, 7) sends 2 / 6 ≈ 0.333 for the third of seven
    // choices.
    for (auto* plugin : { vst3.plugin.get(), lv2.plugin.get() })
        plinket::test::applyAutomation (*plugin, { { ParameterKey::amount, 0.25f },
                                                   { ParameterKey::rate, plinket::test::choice (2, 7) },
                                                   { ParameterKey::mix, 0.5f } });
    // Every plug-in is automated before either processes, then each runs its one block.
    for (auto* plugin : { vst3.plugin.get(), lv2.plugin.get() })
        processOneBlock (*plugin);

    const auto vst3State = plinketStateOf (BundleFormat::vst3, *vst3);
    const auto lv2State = plinketStateOf (BundleFormat::lv2, *lv2);
    ASSERT_NE (vst3State, nullptr);
    ASSERT_NE (lv2State, nullptr);
    // With false, attribute order counts too, so the two saved states must match in order as well
    // as content.
    EXPECT_TRUE (lv2State->isEquivalentTo (vst3State.get(), false)) << lv2State->toString() << "\n"
                                                                    << vst3State->toString();
}

// An LV2 plug-in has one fixed set of ports, and Plinket's are a stereo pair: a
// host puts a mono track's signal on both. Each side then carries what the
// VST3 gives in mono.
TEST (LV2Host, PlaysAMonoTrackThroughItsStereoPortsAsTheVST3DoesInMono)
{
    HostedPlugin vst3 (BundleFormat::vst3);
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (vst3);
    ASSERT_TRUE (lv2);

    const juce::AudioProcessor::BusesLayout mono{ { juce::AudioChannelSet::mono() },
                                                  { juce::AudioChannelSet::mono() } };
    // The LV2 refuses a mono layout while the VST3 is switched to it.
    EXPECT_FALSE (lv2->checkBusesLayoutSupported (mono));
    ASSERT_TRUE (vst3->setBusesLayout (mono));

    constexpr int length = 96000;
    juce::AudioBuffer<float> monoTrack (1, length);
    juce::AudioBuffer<float> onBothPorts (2, length);
    // Each index gets one value on every channel, so both stereo ports carry exactly the mono
    // signal.
    for (int i = 0; i < length; ++i)
        for (auto* buffer : { &monoTrack, &onBothPorts })
            for (int channel = 0; channel < buffer->getNumChannels(); ++channel)
                buffer->setSample (channel, i, plinket::test::uniqueSample (0, i));

    for (const auto& [plugin, audio] :
         { std::pair{ vst3.plugin.get(), &monoTrack }, std::pair{ lv2.plugin.get(), &onBothPorts } })
    {
        // Each plug-in has its own play head, advanced by each block's length at 48 kHz, so both
        // see the same transport through 512-sample blocks.
        plinket::test::FakePlayHead playHead;
        plugin->setPlayHead (&playHead);
        plugin->prepareToPlay (48000.0, 512);
        // Automation comes after prepareToPlay and before the first block, identically for both.
        plinket::test::applyAutomation (*plugin, { { ParameterKey::amount, 1.0f }, { ParameterKey::pitch, 0.8f } });
        plinket::test::processInBlocks (
            *plugin, *audio, 512, [] (int) {}, [&] (int count) { playHead.advance (count, 48000.0); });
        plugin->releaseResources();
    }

    // Both LV2 channels must equal the VST3's mono output bit for bit, checked with exactlyEqual
    // rather than a tolerance.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (juce::exactlyEqual (onBothPorts.getSample (channel, i), monoTrack.getSample (0, i)))
                << "channel " << channel << ", sample " << i;
}

TEST (LV2Host, OpensTheEditorAtTheScaleSavedInTheProject)
{
    // Held for the whole test, around the editor's window.
    const plinket::test::ScopedXErrorsIgnored xErrorsIgnored;
    HostedPlugin lv2 (BundleFormat::lv2);
    ASSERT_TRUE (lv2);
    ASSERT_TRUE (lv2->hasEditor());

    auto state = plinketStateOf (BundleFormat::lv2, *lv2);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("uiScale", 0.8);
    // The scale is restored before the editor exists, so it must open already at 0.8.
    restorePluginState (*lv2, *state);

    std::unique_ptr<juce::AudioProcessorEditor> editor (lv2->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    plinket::test::HostWindow window (*editor);
    // Runs the message loop until the editor shows and its height is within a pixel of 596 × 0.8 =
    // 476.8; the width must then be near 558 × 0.8 = 446.4.
    plinket::test::runMessagesUntil (
        [&] { return editor->isShowing() && std::abs (editor->getHeight() - 596 * 0.8) <= 1.0; });

    EXPECT_TRUE (editor->isShowing());
    EXPECT_NEAR (editor->getWidth(), 558 * 0.8, 1.0);
    EXPECT_NEAR (editor->getHeight(), 596 * 0.8, 1.0);
    window.clearContentComponent();
}
