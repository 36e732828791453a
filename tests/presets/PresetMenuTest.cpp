/*
 * Tests createPresetMenu and interpretPresetMenuResult. Each menu is flattened into MenuLine
 * records, with separators and section headers given the ids -1 and -2. These are compared against
 * an expected sequence joined from pieces: the factory section, an optional user section, and the
 * trailing Save and Delete actions. Preset items use the list index plus one as their id, and the
 * actions use 1001 and 1002. The result tests map ids back to choices, including a list long
 * enough that preset ids reach the action ids.
 */
#include "presets/PresetMenu.h"
#include "PresetTestSupport.h"
#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"

namespace plinket::test
{
namespace
{
struct MenuLine
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;

    // The defaulted comparison lets EXPECT_EQ compare whole menus line by line.
    bool operator== (const MenuLine&) const = default;
};

// Google Test's PrintTo hook, so a failed comparison prints each line as id, quoted text and
// flags.
void PrintTo (const MenuLine& line, std::ostream* os)
{
    *os << line.id << " '" << line.text << "'" << (line.enabled ? "" : " disabled") << (line.ticked ? " ticked" : "");
}

// Kept below zero so they cannot clash with item ids, which start at 1 in these menus.
constexpr int separator = -1;
constexpr int header = -2;

std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separator is tested first, so a separator is never reported as a header or by its item
        // id.
        const auto id = item.isSeparator ? separator : item.isSectionHeader ? header : item.itemID;
        lines.push_back ({ id, item.text, item.isEnabled, item.isTicked });
    }
    return lines;
}

std::vector<MenuLine> factoryLines (const juce::String& tickedName)
{
    // Factory item ids are the list index plus one. An item is ticked only when its name exactly
    // equals the current preset's name.
    std::vector<MenuLine> lines{ { header, "FACTORY", true, false } };
    const auto names = getFactoryPresetNames();
    for (int i = 0; i < names.size(); ++i)
        lines.push_back ({ i + 1, names[i], true, names[i] == tickedName });
    return lines;
}

// Delete is expected to be enabled only when the current preset is a user preset.
std::vector<MenuLine> actionLines (bool deleteEnabled)
{
    return { { separator, "", true, false },
             { 1001, "Save preset...", true, false },
             { 1002, "Delete preset", deleteEnabled, false } };
}

template <typename... Parts>
std::vector<MenuLine> joined (std::vector<MenuLine> first, const Parts&... rest)
{
    (first.insert (first.end(), rest.begin(), rest.end()), ...);
    return first;
}
} // namespace

class PresetMenuTest : public PresetLibraryTest
{
protected:
    // The list is refreshed before every build, so files written by the test appear. The current
    // name and factory flag decide the ticks and whether Delete is enabled.
    juce::PopupMenu currentMenu()
    {
        list.refresh (factoryPresetFolder(), userPresetFolder());
        return createPresetMenu (list, processor.getPresets().getPresetName(),
                                 processor.getPresets().isFactoryPreset());
    }

    PresetList list;
};

TEST_F (PresetMenuTest, AFreshInstanceTicksInitAndCannotDelete)
{
    processor.getPresets().installFactoryPresets();

    EXPECT_EQ (linesOf (currentMenu()), joined (factoryLines ("Init"), actionLines (false)));
}

TEST_F (PresetMenuTest, UserPresetsFollowUnderTheirOwnHeaderAndCanBeDeleted)
{
    processor.getPresets().installFactoryPresets();
    processor.getPresets().saveUserPreset ("Zed");
    // Saved last, this becomes current. Its entry shows the file name "Kick 1" and is ticked,
    // while no factory line is ticked.
    processor.getPresets().saveUserPreset ("Kick #1");

    const std::vector<MenuLine> userLines{ { separator, "", true, false },
                                           { header, "YOUR PRESETS", true, false },
                                           { 22, "Kick 1", true, true },
                                           { 23, "Zed", true, false } };
    EXPECT_EQ (linesOf (currentMenu()), joined (factoryLines (""), userLines, actionLines (true)));
}

TEST_F (PresetMenuTest, AUserPresetNamedLikeAFactoryPresetTicksBoth)
{
    processor.getPresets().installFactoryPresets();
    processor.getPresets().saveUserPreset ("Popcorn");

    // Ticking goes by name, so both the factory and the user Popcorn are ticked.
    const std::vector<MenuLine> userLines{ { separator, "", true, false },
                                           { header, "YOUR PRESETS", true, false },
                                           { 22, "Popcorn", true, true } };
    EXPECT_EQ (linesOf (currentMenu()), joined (factoryLines ("Popcorn"), userLines, actionLines (true)));
}

TEST_F (PresetMenuTest, AnEmptyLibraryStillOffersTheActions)
{
    // With no files, only the factory header and the actions remain. Delete is disabled because
    // the fresh instance's preset counts as factory.
    const std::vector<MenuLine> headerOnly{ { header, "FACTORY", true, false } };
    EXPECT_EQ (linesOf (currentMenu()), joined (headerOnly, actionLines (false)));
}

TEST_F (PresetMenuTest, ResultsLoadSaveDeleteOrDoNothing)
{
    processor.getPresets().installFactoryPresets();
    processor.getPresets().saveUserPreset ("Mine");
    list.refresh (factoryPresetFolder(), userPresetFolder());
    ASSERT_EQ (list.size(), 22);

    using Action = PresetMenuChoice::Action;
    struct Case
    {
        int result;
        Action action;
        int index;
    };

    // Ids 1 to 22 load index id minus one. 0, negative ids, 23, 1000 and 1003 do nothing. 1001
    // saves and 1002 deletes.
    const Case cases[] = {
        { 0, Action::none, -1 },          { -1, Action::none, -1 },           { 1, Action::loadPreset, 0 },
        { 22, Action::loadPreset, 21 },   { 23, Action::none, -1 },           { 1000, Action::none, -1 },
        { 1001, Action::savePreset, -1 }, { 1002, Action::deletePreset, -1 }, { 1003, Action::none, -1 },
    };

    for (const auto& c : cases)
    {
        const auto choice = interpretPresetMenuResult (c.result, list);
        EXPECT_EQ (choice.action, c.action) << c.result;
        EXPECT_EQ (choice.presetIndex, c.index) << c.result;
    }
}

TEST_F (PresetMenuTest, InAListOfMoreThan1000PresetsTheActionIDsLoadPresets)
{
    const auto userFolder = userPresetFolder();
    userFolder.createDirectory();
    // No factory presets are installed, so the 1002 user files take ids 1 to 1002.
    for (int i = 0; i < 1002; ++i)
        ASSERT_TRUE (userFolder.getChildFile ("P" + juce::String (i).paddedLeft ('0', 4) + ".xml").create());
    list.refresh (factoryPresetFolder(), userFolder);

    // Id 1001 loads index 1000, so a preset id takes precedence over the matching action id.
    EXPECT_EQ (interpretPresetMenuResult (1001, list).presetIndex, 1000);
    EXPECT_EQ (interpretPresetMenuResult (1002, list).action, PresetMenuChoice::Action::loadPreset);
}
} // namespace plinket::test
