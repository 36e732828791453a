/*
 * Tests PresetList, which lists factory preset files in the bank's menu order, followed by the
 * visible user preset files sorted by name. It answers index and step queries over that combined
 * list. The fixture rebuilds the list from both folders on demand and writes user presets holding
 * one parameter. The step tests treat the list as a ring, where stepping past either end wraps to
 * the other, and the last test walks that ring through real loads.
 */
#include "presets/PresetList.h"
#include "PresetTestSupport.h"
#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"

namespace plinket::test
{
class PresetListTest : public PresetLibraryTest
{
protected:
    // Must be called after files change, since the list reflects the folders only as of its last
    // refresh.
    void refresh() { list.refresh (factoryPresetFolder(), userPresetFolder()); }

    // Turns each listed file back into its entry name, so expectations compare names instead of
    // paths.
    juce::StringArray entryNames() const
    {
        juce::StringArray names;
        for (const auto& file : list.getPresetFiles())
            names.add (PresetList::getEntryName (file));
        return names;
    }

    void addUserPreset (const juce::String& fileName)
    {
        writePreset (userPresetFolder().getChildFile (fileName), param (ParameterKey::amount, "0.3"));
    }

    PresetList list;
};

TEST_F (PresetListTest, FactoryPresetsInMenuOrderThenVisibleUserPresetFilesSorted)
{
    processor.getPresets().installFactoryPresets();
    // Of these, only A, b and c should be listed. Dot files, the non-XML file and the folder named
    // Folder.xml are left out, and the sort puts "A" before "b".
    for (const auto* fileName : { "b.xml", "A.xml", "c.xml", ".hidden.xml", "._A.xml", "notes.txt" })
        addUserPreset (fileName);
    userPresetFolder().getChildFile ("Folder.xml").createDirectory();

    refresh();

    auto expected = getFactoryPresetNames();
    expected.addArray (juce::StringArray{ "A", "b", "c" });
    EXPECT_EQ (entryNames(), expected);
    // The installed bank gives 21 factory entries, so index 20 is the last factory entry and index
    // 21 the first user entry.
    EXPECT_EQ (list.getNumFactoryPresets(), 21);
    EXPECT_TRUE (list.isFactoryEntry (20));
    EXPECT_FALSE (list.isFactoryEntry (21));
}

TEST_F (PresetListTest, MissingFactoryFilesAreLeftOut)
{
    processor.getPresets().installFactoryPresets();
    factoryFile ("Popcorn").deleteFile();
    addUserPreset ("Mine.xml");

    refresh();

    // One factory file is gone, leaving 20 factory entries plus the single user preset, 21 entries
    // in all.
    EXPECT_EQ (list.getNumFactoryPresets(), 20);
    EXPECT_EQ (list.size(), 21);
    EXPECT_FALSE (entryNames().contains ("Popcorn"));
}

TEST_F (PresetListTest, StepsWrapAroundOneRingOfFactoryAndUserPresets)
{
    processor.getPresets().installFactoryPresets();
    addUserPreset ("Kick 1.xml");
    addUserPreset ("Mine.xml");
    refresh();
    // 21 factory entries plus 2 user entries give indices 0 to 22: "Kick 1" sits at 21 and "Mine"
    // at 22.
    ASSERT_EQ (list.size(), 23);

    struct Case
    {
        const char* current;
        int delta;
        int expected;
    };

    // "Kick #1" has no entry of that name but matches the file Kick 1.xml at 21, so it steps to
    // 22. An unlisted name counts as index 0, so stepping +1 gives 1 and stepping -1 wraps to 22.
    const Case cases[] = {
        { "Init", 1, 1 },
        { "Init", -1, 22 }, // the first steps back to the last user preset
        { "Mine", 1, 0 },   // the last steps on to the first
        { "Drum Roll Please", 1, 21 },
        { "Kick #1", 1, 22 },   // found by its file name
        { "Not Listed", 1, 1 }, // counts as the first entry
        { "Not Listed", -1, 22 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.getStepTarget (c.current, c.delta), c.expected) << c.current << " " << c.delta;
}

TEST_F (PresetListTest, WithoutUserPresetsTheFirstStepsBackToTheLastFactoryPreset)
{
    processor.getPresets().installFactoryPresets();
    refresh();

    // With only the 21 factory entries, stepping back from index 0 wraps to index 20.
    EXPECT_EQ (entryNames()[list.getStepTarget ("Init", -1)], "Drum Roll Please");
}

TEST_F (PresetListTest, AnEmptyListHasNoStepTarget)
{
    refresh();

    EXPECT_EQ (list.size(), 0);
    // -1 means there is no target to load.
    EXPECT_EQ (list.getStepTarget ("Init", 1), -1);
}

TEST_F (PresetListTest, TheFirstEntryOfTheCurrentNameCounts)
{
    processor.getPresets().installFactoryPresets();
    addUserPreset ("Init.xml");
    refresh();

    // Init appears both as a factory entry at 0 and as a user file; the earlier entry wins. The
    // lookup is case-sensitive, so "init" finds nothing.
    EXPECT_EQ (list.indexOfPreset ("Init"), 0);
    EXPECT_EQ (list.indexOfPreset ("init"), -1);
}

// Stepping through the list with the processor's own loads walks every preset once.
TEST_F (PresetListTest, LoadingEveryStepTargetWalksTheWholeRing)
{
    processor.getPresets().installFactoryPresets();
    setValue (ParameterKey::amount, 0.3f);
    processor.getPresets().saveUserPreset ("Mine");
    // The walk starts from the factory Init at index 0, so the first step lands on index 1.
    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));
    refresh();

    juce::StringArray visited;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto target = list.getStepTarget (processor.getPresets().getPresetName(), 1);
        ASSERT_TRUE (
            processor.getPresets().loadPresetFile (list.getPresetFiles()[target], list.isFactoryEntry (target)));
        visited.add (processor.getPresets().getPresetName());
        EXPECT_EQ (processor.getPresets().isFactoryPreset(), target < list.getNumFactoryPresets());
    }

    auto expected = entryNames();
    // Since each step happens before the visit is recorded, the visit order is the list rotated by
    // one: entries 1 to the end, then Init last.
    expected.move (0, expected.size() - 1);
    EXPECT_EQ (visited, expected);
}
} // namespace plinket::test
