/*
 * Tests saveUserPreset: the file it writes, the identity it gives the processor, and what it
 * leaves alone when the name is blank or the write fails. Saved files are parsed back as XML to
 * check the root tag, the name and factory attributes, and the parameter children. Round trips
 * through loadPresetFile confirm that the values and the full name come back.
 */
#include "PresetTestSupport.h"
#include "presets/PresetFile.h"

namespace plinket::test
{
using PresetSave = PresetLibraryTest;

TEST_F (PresetSave, SavingWritesTheTrimmedNameAsAUserPreset)
{
    // Leading spaces and the trailing space and tab are trimmed from both the file name and the
    // preset name.
    const auto file = processor.getPresets().saveUserPreset ("  Big Stutter \t");

    EXPECT_EQ (file, userFile ("Big Stutter"));
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PlinketState"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Big Stutter");
    EXPECT_EQ (xml->getStringAttribute ("presetIsFactory"), "0");
    // The file carries a bypass child, although loading never applies it.
    EXPECT_NE (xml->getChildByAttribute ("id", parameterID (ParameterKey::bypass)), nullptr);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Big Stutter");
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetSave, ASavedPresetLoadsBackEveryPresetParameter)
{
    moveEveryParameter();
    const auto saved = presetValues();
    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Round Trip").existsAsFile());

    processor.getPresets().installFactoryPresets();
    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));
    // Loading Init first returns every parameter to its default, so equality proves the values
    // came from the saved file.
    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Round Trip"), false));

    EXPECT_EQ (presetValues(), saved);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Round Trip");
}

TEST_F (PresetSave, RemovedCharactersLeaveTheFileNameButNotThePresetName)
{
    // "#" is dropped from the file name only. The presetName attribute keeps it, and loading
    // restores it.
    const auto file = processor.getPresets().saveUserPreset ("Kick #1");

    EXPECT_EQ (file, userFile ("Kick 1"));
    EXPECT_EQ (juce::XmlDocument::parse (file)->getStringAttribute ("presetName"), "Kick #1");

    // The identity is changed first, so the name after the load must come from the file.
    processor.getPresets().setPresetIdentity ("Something Else", true);
    ASSERT_TRUE (processor.getPresets().loadPresetFile (file, false));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Kick #1");
}

TEST_F (PresetSave, SavingAnExistingNameReplacesTheFile)
{
    setValue (ParameterKey::amount, 0.3f);
    processor.getPresets().saveUserPreset ("Twice");
    setValue (ParameterKey::amount, 0.6f);
    processor.getPresets().saveUserPreset ("Twice");

    // The second save overwrote the first, leaving one file with the later amount of 0.6.
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    const auto xml = juce::XmlDocument::parse (userFile ("Twice"));
    EXPECT_FLOAT_EQ (
        (float) xml->getChildByAttribute ("id", parameterID (ParameterKey::amount))->getDoubleAttribute ("value"),
        0.6f);
}

TEST_F (PresetSave, AUserPresetMayShareAFactoryPresetsName)
{
    processor.getPresets().installFactoryPresets();
    const auto factoryInit = factoryFile ("Init").loadFileAsString();
    setValue (ParameterKey::amount, 0.8f);

    // The user Init goes to the User folder, and the factory file stays unchanged, byte for byte.
    EXPECT_EQ (processor.getPresets().saveUserPreset ("Init"), userFile ("Init"));

    EXPECT_EQ (factoryFile ("Init").loadFileAsString(), factoryInit);
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetSave, ABlankNameSavesNothingAndChangesNothing)
{
    for (const auto* name : { "", "   ", "\t\n" })
    {
        EXPECT_EQ (processor.getPresets().saveUserPreset (name), juce::File());
        // A blank name must not even create the User folder.
        EXPECT_FALSE (userPresetFolder().exists());
        EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
        EXPECT_TRUE (processor.getPresets().isFactoryPreset());
        EXPECT_FALSE (processor.getParameterState().state.hasProperty ("presetName"));
    }
}

TEST_F (PresetSave, AFailedWriteKeepsTheProcessorsPresetIdentityAndBaseline)
{
    // A folder with something inside cannot be replaced by a file.
    writeText (userPresetFolder().getChildFile ("Blocked.xml").getChildFile ("keep"), "x");
    // amount is moved so that a false matchesBaseline shows the baseline was not reset by the
    // failed save.
    setValue (ParameterKey::amount, 0.9f);

    // Blocked.xml is a non-empty directory, so writing the preset file fails.
    EXPECT_EQ (processor.getPresets().saveUserPreset ("Blocked"), juce::File());

    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
    EXPECT_FALSE (processor.getPresets().matchesBaseline());
    // The project keeps naming the preset it had, not one that does not exist.
    EXPECT_FALSE (processor.getParameterState().state.hasProperty ("presetName"));
    // No file is recorded as the current preset after the failed save.
    EXPECT_EQ (processor.getPresets().getPresetFile(), juce::File());
}
} // namespace plinket::test
