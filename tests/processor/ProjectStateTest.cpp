/*
 * Tests the project state blob. It is XML in the framework's binary wrapper: a PlinketState root
 * with presetName, presetIsFactory and uiScale attributes and one PARAM child per parameter.
 * Helpers build blobs by hand from XML text, so tests can feed damaged, foreign or partial states.
 * makeDistinct and expectDistinctKept set and check a state away from every default, which shows
 * when a restore changed nothing. The tests cover round trips, refusal of bad blobs, fallback and
 * clamping of the root attributes, and how a missing PARAM differs from a PARAM with no value.
 */
#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using plinket::test::parameterValue;
using plinket::test::restoreState;
using plinket::test::saveState;
using plinket::test::setParameter;

namespace
{
// A PARAM child of a stored state, with the value's text if given.
juce::String param (ParameterKey key, const juce::String& value = {})
{
    // With no value text the PARAM carries only its id, the case where a stored parameter lacks a
    // value.
    return "<PARAM id=\"" + parameterID (key) + "\"" + (value.isEmpty() ? "" : " value=\"" + value + "\"") + "/>";
}

// The framework's binary wrapper: magic, length, XML text, terminating zero.
juce::MemoryBlock blobFromXmlText (const juce::String& xmlText)
{
    // The blob is a 4-byte magic, a 4-byte length of the UTF-8 text, the text, then a zero byte.
    // Its size is the text's bytes plus 9, as the first test checks.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

// Leaves the processor visibly away from every default, so a refused blob shows.
void makeDistinct (PlinketAudioProcessor& processor)
{
    // Each value differs from its default: amount 0.5, rate 1, gain 0, the Init factory preset and
    // scale 1.
    setParameter (processor, ParameterKey::amount, 0.9f);
    setParameter (processor, ParameterKey::rate, 3.0f);
    setParameter (processor, ParameterKey::gain, -6.0f);
    processor.getPresets().setPresetIdentity ("Kept", false);
    processor.setUiScale (0.8f);
}

void expectDistinctKept (PlinketAudioProcessor& processor)
{
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::amount), 0.9f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::rate), 3.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::gain), -6.0f);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Kept");
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
    EXPECT_FLOAT_EQ (processor.getUiScale(), 0.8f);
}
} // namespace

TEST (ProjectState, BlobIsTheWrappedStateTree)
{
    PlinketAudioProcessor processor;
    processor.getPresets().setPresetIdentity ("Broken Toy", true);
    processor.setUiScale (0.85f);
    const auto block = saveState (processor);

    // More than 9 bytes means the wrapper holds some XML beyond its own header and terminator.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts only the XML text, so it equals the blob size minus 4 bytes of
    // magic, 4 of length and 1 terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PlinketState");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Broken Toy");
    EXPECT_EQ (xml->getStringAttribute ("presetIsFactory"), "1");
    EXPECT_NEAR (xml->getDoubleAttribute ("uiScale"), 0.85, 1e-6);
    // Bypass is saved like any other parameter, as one of the parameterCount PARAM children.
    EXPECT_EQ (xml->getNumChildElements(), (int) parameterCount);
    EXPECT_NE (xml->getChildByAttribute ("id", parameterID (ParameterKey::bypass)), nullptr);
}

TEST (ProjectState, RoundTripCarriesParametersNameOriginScaleAndBypass)
{
    PlinketAudioProcessor source;
    makeDistinct (source);
    // Bypass is set as well, to show the round trip carries it like the other parameters.
    setParameter (source, ParameterKey::bypass, 1.0f);

    PlinketAudioProcessor target;
    restoreState (target, saveState (source));
    expectDistinctKept (target);
    EXPECT_FLOAT_EQ (parameterValue (target, ParameterKey::bypass), 1.0f);

    // A default state round trip must bring back Init, the factory flag, scale 1 and every
    // parameter's default.
    PlinketAudioProcessor freshSource, freshTarget;
    restoreState (freshTarget, saveState (freshSource));
    EXPECT_EQ (freshTarget.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (freshTarget.getPresets().isFactoryPreset());
    EXPECT_FLOAT_EQ (freshTarget.getUiScale(), 1.0f);
    for (auto* parameter : freshTarget.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
}

TEST (ProjectState, ForeignOrDamagedBlobsChangeNothing)
{
    const auto good = []
    {
        PlinketAudioProcessor p;
        return saveState (p);
    }();

    auto wrongMagic = good;
    // Flipping bits in the first byte breaks the magic while leaving the rest valid.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x5a;
    auto zeroLength = good;
    // Zeroing the length field claims there is no XML text at all.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> blobs{
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "not xml", blobFromXmlText ("this is not xml") },
        { "wrong root",
          blobFromXmlText ("<OtherState presetName=\"X\">" + param (ParameterKey::amount, "0.1") + "</OtherState>") },
    };

    for (const auto& [label, blob] : blobs)
    {
        SCOPED_TRACE (label);
        PlinketAudioProcessor processor;
        makeDistinct (processor);
        restoreState (processor, blob);
        // A refused blob must change nothing: parameters, preset name, factory flag and scale all
        // stay as set.
        expectDistinctKept (processor);
    }
}

TEST (ProjectState, RestoredPropertiesFallBackAndClamp)
{
    struct PropertyCase
    {
        const char* label;
        const char* rootAttributes;
        const char* name;
        bool isFactory;
        float scale;
    };
    // uiScale is clamped to 0.6 to 1.3. Text that is not a number ends at the lower bound 0.6, and
    // NaN falls back to 1.0. An absent or empty name becomes Init, while the factory flag follows
    // its own attribute.
    const PropertyCase cases[]{
        { "absent", "", "Init", true, 1.0f },
        { "empty name", "presetName=\"\" presetIsFactory=\"0\"", "Init", false, 1.0f },
        { "named user preset", "presetName=\"Mine\" presetIsFactory=\"0\" uiScale=\"0.85\"", "Mine", false, 0.85f },
        { "scale too small", "uiScale=\"0.2\"", "Init", true, 0.6f },
        { "scale too large", "uiScale=\"2.0\"", "Init", true, 1.3f },
        { "scale not a number", "uiScale=\"wide\"", "Init", true, 0.6f },
        { "scale not finite", "uiScale=\"nan\"", "Init", true, 1.0f },
    };

    for (const auto& propertyCase : cases)
    {
        SCOPED_TRACE (propertyCase.label);
        PlinketAudioProcessor processor;
        makeDistinct (processor);
        restoreState (processor, blobFromXmlText (juce::String ("<PlinketState ") + propertyCase.rootAttributes + ">"
                                                  + param (ParameterKey::amount, "0.25") + "</PlinketState>"));

        // The PARAM's value is applied in every case, whatever the root attributes hold.
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::amount), 0.25f);
        // A restore replaces the name "Kept" even when the blob has no name, so the name is never
        // left over from before.
        EXPECT_EQ (processor.getPresets().getPresetName(), propertyCase.name);
        EXPECT_EQ (processor.getPresets().isFactoryPreset(), propertyCase.isFactory);
        EXPECT_FLOAT_EQ (processor.getUiScale(), propertyCase.scale);
    }
}

TEST (ProjectState, MissingParamKeepsValueAndParamWithoutValueTakesDefault)
{
    PlinketAudioProcessor processor;
    makeDistinct (processor);
    restoreState (processor, blobFromXmlText ("<PlinketState>" + param (ParameterKey::amount)
                                              + param (ParameterKey::bypass, "1") + "</PlinketState>"));

    // A PARAM with no value text takes the parameter's default, 0.5 for amount, rather than
    // keeping 0.9.
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::amount), 0.5f);
    // Parameters with no PARAM at all keep their current values, rate 3 and gain -6.
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::rate), 3.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::gain), -6.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterKey::bypass), 1.0f);

    // The kept parameters are written back into the tree, so the next save holds them all.
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), (int) parameterCount);
}
