/*
 * Tests installFactoryPresets against preset folders under the fixture's root, where a .factory-v3
 * marker file decides whether anything is written. A first install writes one XML file per bank
 * preset, an empty user folder and the marker holding "3". An existing marker means no writing at
 * all. An older marker is removed, and the factory folder's top-level files are replaced by the
 * bank while its sub-folders and the user presets stay byte for byte. A second processor finds the
 * marker and leaves hand-edited factory files alone.
 */
#include "PresetTestSupport.h"
#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"
#include "support/PresetParameters.h"

namespace plinket::test
{
namespace
{
// Lists top-level files only, with no recursion and no folders, sorted case-sensitively so the
// list compares with bankFileNames whatever order the file system returns.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

// Gives the files an install is expected to write: each bank preset's name plus ".xml", sorted the
// same way as fileNamesIn.
juce::StringArray bankFileNames()
{
    juce::StringArray names;
    for (const auto& preset : getFactoryPresetBank())
        names.add (juce::String (preset.name) + ".xml");
    names.sort (false);
    return names;
}
} // namespace

using FactoryInstall = PresetLibraryTest;

TEST_F (FactoryInstall, FirstInstallWritesTheBankAnEmptyUserFolderAndTheMarker)
{
    processor.getPresets().installFactoryPresets();

    EXPECT_EQ (fileNamesIn (factoryPresetFolder()), bankFileNames());
    EXPECT_TRUE (userPresetFolder().isDirectory());
    // findFilesAndDirectories makes a stray sub-folder fail the check as well as a stray file.
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    juce::MemoryBlock marker;
    // The marker's name carries the bank's version, and its content is the same number as text.
    ASSERT_TRUE (root.getChildFile (".factory-v3").loadFileAsData (marker));
    EXPECT_EQ (marker.toString(), "3");
}

TEST_F (FactoryInstall, EachFileHoldsThe20PresetParametersWithBankValuesOrDefaults)
{
    processor.getPresets().installFactoryPresets();

    for (const auto& preset : getFactoryPresetBank())
    {
        SCOPED_TRACE (preset.name);
        const auto xml = juce::XmlDocument::parse (factoryFile (preset.name));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("PlinketState"));
        EXPECT_EQ (xml->getStringAttribute ("presetName"), preset.name);

        // Every file must hold every preset parameter, not only those its bank entry sets; a key
        // the entry leaves out is expected at its default.
        for (const auto key : plinket::test::presetParameterKeys())
        {
            auto expected = defaultOf (key);
            for (const auto& setting : preset.settings)
                if (key == setting.parameter)
                    expected = setting.value;

            const auto* child = xml->getChildByAttribute ("id", parameterID (key));
            ASSERT_NE (child, nullptr) << key;
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), expected) << key;
        }
    }

    // Spot-checks two literal values, so the loop above cannot pass by reading the bank the same
    // wrong way on both sides.
    const auto machineGun = juce::XmlDocument::parse (factoryFile ("Machine Gun"));
    EXPECT_EQ (
        machineGun->getChildByAttribute ("id", parameterID (ParameterKey::repeats))->getDoubleAttribute ("value"), 8.0);
    EXPECT_EQ (machineGun->getChildByAttribute ("id", parameterID (ParameterKey::mix))->getDoubleAttribute ("value"),
               1.0);
}

TEST_F (FactoryInstall, AnExistingMarkerMeansNothingIsWrittenEvenWithAnEmptyFactoryFolder)
{
    // An empty factory folder with a current marker: the marker alone decides, so no files are
    // restored and the user folder is not even created.
    factoryPresetFolder().createDirectory();
    writeText (root.getChildFile (".factory-v3"), "3");

    processor.getPresets().installFactoryPresets();

    EXPECT_EQ (factoryPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_FALSE (userPresetFolder().exists());
}

TEST_F (FactoryInstall, AnOlderInstallIsReplacedWithoutTouchingUserPresets)
{
    const auto factoryFolder = factoryPresetFolder();
    // Builds a previous install: an old marker, a stale and a retired preset, a non-preset file, a
    // sub-folder and a user preset whose bytes are compared afterwards.
    writeText (root.getChildFile (".factory-v2"), "2");
    writeText (factoryFolder.getChildFile ("Init.xml"), "old");
    writeText (factoryFolder.getChildFile ("Retired Preset.xml"), "old");
    writeText (factoryFolder.getChildFile ("notes.txt"), "put here by the user");
    writeText (factoryFolder.getChildFile ("Archive").getChildFile ("Kept.xml"), "in a sub-folder");
    writePreset (userFile ("Mine"), param (ParameterKey::amount, "0.3"));
    const auto userFileBefore = userFile ("Mine").loadFileAsString();

    processor.getPresets().installFactoryPresets();

    EXPECT_FALSE (root.getChildFile (".factory-v2").exists());
    EXPECT_TRUE (root.getChildFile (".factory-v3").existsAsFile());
    // Only bank files remain at the top level, so Retired Preset.xml and notes.txt are gone;
    // Archive is a folder that fileNamesIn skips, hence the separate check below.
    EXPECT_EQ (fileNamesIn (factoryFolder), bankFileNames());
    // Init.xml held "old", which does not parse as XML, so a successful parse shows the file was
    // rewritten.
    EXPECT_NE (juce::XmlDocument::parse (factoryFile ("Init")), nullptr);
    EXPECT_TRUE (factoryFolder.getChildFile ("Archive").getChildFile ("Kept.xml").existsAsFile());
    EXPECT_EQ (userFile ("Mine").loadFileAsString(), userFileBefore);
}

TEST_F (FactoryInstall, ASecondEditorOpeningLeavesChangedFactoryFilesAlone)
{
    processor.getPresets().installFactoryPresets();
    writeText (factoryFile ("Popcorn"), "changed by hand");

    // The fresh processor stands for a second editor; it finds the .factory-v3 marker and writes
    // nothing.
    PlinketAudioProcessor another;
    another.getPresets().installFactoryPresets();

    EXPECT_EQ (factoryFile ("Popcorn").loadFileAsString(), "changed by hand");
}
} // namespace plinket::test
