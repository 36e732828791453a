#include "PresetTestSupport.h"

#include "presets/PresetFile.h"
#include "presets/PresetList.h"
#include "presets/PresetMenu.h"

namespace plinket::test
{
using PresetFileName = PresetLibraryTest;

namespace
{
juce::String repeated (const juce::String& character, int times)
{
    return juce::String::repeatedString (character, times);
}

bool fileSystemIgnoresCase (const juce::File& folder)
{
    const auto probe = folder.getChildFile ("CaseProbe.txt");
    probe.replaceWithText ("x");
    const auto ignoresCase = folder.getChildFile ("caseprobe.txt").existsAsFile();
    probe.deleteFile();
    return ignoresCase;
}
} // namespace

// Names the file-name form folds together: saving the second would replace
// the first, so the question names the first as it calls itself.
TEST_F (PresetFileName, NamesThatShareAFileAreCaughtBeforeASaveReplacesTheOther)
{
    const std::pair<const char*, const char*> collisions[]{
        { "Kick #1", "Kick 1" }, { "Kick 1", "Kick: 1" },  { "Kick: 1", "Kick #1" },  { "Lead/Sub", "LeadSub" },
        { "Why?", "Why" },       { "<Glitch>", "Glitch" }, { "Snare*", "  Snare  " },
    };

    const auto userFolder = userPresetFolder();
    for (const auto& [saved, typed] : collisions)
    {
        SCOPED_TRACE (juce::String (saved) + " then " + typed);
        ASSERT_TRUE (processor.getPresets().saveUserPreset (saved).existsAsFile());

        EXPECT_EQ (presetReplacedBySaving (userFolder, typed, stateTreeType), saved);
        // Saving over the same preset is an update, not a replacement.
        EXPECT_EQ (presetReplacedBySaving (userFolder, saved, stateTreeType), "");
        root.deleteRecursively();
    }

    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Kick").existsAsFile());
    EXPECT_EQ (presetReplacedBySaving (userFolder, "Kick 2", stateTreeType), "");
    EXPECT_EQ (presetReplacedBySaving (userFolder, "kick", stateTreeType),
               fileSystemIgnoresCase (userFolder) ? "Kick" : "");
}

TEST_F (PresetFileName, AFileWithoutANameInsideIsNamedByItsFile)
{
    writePreset (userFile ("Kick 1"), param (ParameterKey::amount, "0.2"));

    EXPECT_EQ (presetReplacedBySaving (userPresetFolder(), "Kick #1", stateTreeType), "Kick 1");
}

// File systems limit a name to 255 bytes; a character of a long name may take
// up to four of them.
TEST_F (PresetFileName, LongMultiByteNamesAreShortenedToAWholeCharacterWithinTheByteLimit)
{
    const juce::String names[]{
        repeated (juce::String::fromUTF8 ("\xe9\xbc\x93"), 84),     // CJK, 3 bytes each
        repeated (juce::String::fromUTF8 ("\xf0\x9f\xa5\x81"), 63), // emoji, 4 bytes each
        repeated (juce::String::fromUTF8 ("\xc3\xa9"), 128),        // accented Latin, 2 bytes each
        repeated ("x", 120) + repeated (juce::String::fromUTF8 ("\xf0\x9f\xa5\x81"), 30), // over 128 characters
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        setValue (ParameterKey::amount, 0.37f);
        const auto file = processor.getPresets().saveUserPreset (name);
        ASSERT_TRUE (file.existsAsFile());

        const auto fileName = file.getFileName();
        EXPECT_LE (fileName.getNumBytesAsUTF8(), (size_t) 255);
        EXPECT_TRUE (fileName.endsWith (".xml"));
        EXPECT_TRUE (name.startsWith (file.getFileNameWithoutExtension()));
        EXPECT_GT (file.getFileNameWithoutExtension().length(), 50);
        EXPECT_EQ (processor.getPresets().getPresetName(), name);

        // The list finds the preset under its shortened file, ticks it, and
        // loads it back under its full name.
        PresetList list;
        list.refresh (factoryPresetFolder(), userPresetFolder());
        EXPECT_EQ (list.indexOfPreset (name), 0);

        setValue (ParameterKey::amount, 0.9f);
        processor.getPresets().setPresetIdentity ("Init", true);
        ASSERT_TRUE (processor.getPresets().loadPresetFile (list.getPresetFiles()[0], false));
        EXPECT_EQ (processor.getPresets().getPresetName(), name);
        EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.37f);
        root.deleteRecursively();
    }
}

TEST_F (PresetFileName, TheCurrentPresetRemembersTheFileItCameFrom)
{
    writePreset (userFile ("Bass"), param (ParameterKey::amount, "0.2"), "presetName=\"Bass\"");
    ASSERT_TRUE (userFile ("Bass").copyFileTo (userFile ("Bass copy")));

    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Bass copy"), false));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Bass");
    EXPECT_EQ (processor.getPresets().getPresetFile(), userFile ("Bass copy"));

    const auto saved = processor.getPresets().saveUserPreset ("Other");
    EXPECT_EQ (processor.getPresets().getPresetFile(), saved);

    // A project names its preset but not the file.
    processor.getPresets().setPresetIdentity ("Bass", false);
    EXPECT_EQ (processor.getPresets().getPresetFile(), juce::File());
}
} // namespace plinket::test
