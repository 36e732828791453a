/*
 * Tests the preset bar in a running editor, using the PresetEditorTest and PresetBarMenuTest
 * fixtures. The arrows step through the factory presets and then the user presets as one ring,
 * using the list as last read. Opening the pill's menu rereads the disk, and the name pill dims or
 * updates on timer ticks. presetMenuLines builds the menu the tests expect: an unchoosable header,
 * the factory names, a user section when there is one, a separator, then save and delete.
 */
#include "PresetEditorFixture.h"
#include "presets/PresetFile.h"

#include "presets/FactoryPresetBank.h"

namespace plinket::test
{
namespace
{
std::vector<MenuLine> presetMenuLines (const juce::StringArray& userNames, const juce::String& ticked,
                                       bool deleteChoosable)
{
    // Section headers are unchoosable lines.
    std::vector<MenuLine> lines{ { "FACTORY", false, false } };
    for (const auto& name : getFactoryPresetNames())
        lines.push_back ({ name, true, name == ticked });

    if (! userNames.isEmpty())
    {
        // A separator is a blank, unchoosable line; the user section only appears when user
        // presets exist.
        lines.push_back ({ "", false, false });
        lines.push_back ({ "YOUR PRESETS", false, false });
        for (const auto& name : userNames)
            lines.push_back ({ name, true, name == ticked });
    }

    lines.push_back ({ "", false, false });
    lines.push_back ({ "Save preset...", true, false });
    // The tests pass false while a factory preset is loaded and true once a user preset is.
    lines.push_back ({ "Delete preset", deleteChoosable, false });
    return lines;
}
} // namespace

TEST_F (PresetEditorTest, OpeningInstallsTheLibraryAndShowsTheLoadedPreset)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // Opening installs 21 factory preset files.
    EXPECT_EQ (factoryPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml").size(), 21);
    EXPECT_EQ (pill->displayText, "INIT");
    EXPECT_TRUE (pill->clean);

    // The bar sits in the design's title row and scales with everything else.
    editor->setSize (725, 775);
    // At 725 by 775 the bar sits at (174, 16) and is 210 by 24. It shares mainPanel's transform,
    // so it scales with the design.
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (174, 16, 210, 24));
    EXPECT_EQ (bar->getTransform(), mainPanel->getTransform());
    EXPECT_EQ (pill->getBounds(), bar->getLocalBounds());
    EXPECT_TRUE (pill->isVisible());
}

TEST_F (PresetEditorTest, ArrowsStepThroughFactoryAndUserPresetsAsOneRing)
{
    writeUserPreset ("Alpha", 0.11f);
    writeUserPreset ("beta", 0.22f);
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // From the first entry back to the last, shown at once, not at the next tick.
    clickPrevious();
    EXPECT_EQ (processor.getPresets().getPresetName(), "beta");
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
    // The amount comes from the user file that was loaded.
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.22f);
    EXPECT_EQ (pill->displayText, "BETA");

    clickPrevious();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Alpha");

    // From the last entry on to the first.
    clickNext();
    clickNext();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());

    clickNext();
    // After Init the next entry is the first factory preset, with its amount of 0.2.
    EXPECT_EQ (processor.getPresets().getPresetName(), "Gentle Hiccup");
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.2f);
    EXPECT_EQ (pill->displayText, "GENTLE HICCUP");
}

TEST_F (PresetEditorTest, APresetMissingFromTheListStepsAsIfItWereTheFirst)
{
    writeUserPreset ("Alpha", 0.11f);
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // A project may name a preset whose file has been deleted since.
    processor.getPresets().setPresetIdentity ("Deleted Since", false);
    // A name that is not in the list steps as if from the first entry: next goes to the second and
    // previous wraps to the last.
    clickNext();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Gentle Hiccup");

    processor.getPresets().setPresetIdentity ("Deleted Since", false);
    clickPrevious();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Alpha");
}

TEST_F (PresetBarMenuTest, ArrowsWalkTheListAsLastReadAndOpeningTheMenuRereadsIt)
{
    writeUserPreset ("Alpha", 0.11f);
    ASSERT_NO_FATAL_FAILURE (openEditor());
    clickPrevious();
    ASSERT_EQ (processor.getPresets().getPresetName(), "Alpha");

    writeUserPreset ("Zed", 0.33f);
    // Zed was written after the list was read, so next from Alpha still wraps to Init.
    clickNext();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");

    clickPrevious();
    // Opening the menu rereads the folder; the menu is then dismissed and the posted calls are
    // run.
    clickPillMiddle();
    ASSERT_NE (openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runPostedCalls());

    // Previous from Init reached Alpha, and with the reread list the next entry is Zed.
    clickNext();
    EXPECT_EQ (processor.getPresets().getPresetName(), "Zed");
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.33f);
}

TEST_F (PresetBarMenuTest, MiddleOfThePillOpensTheMenuOfWhatIsOnDisk)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // Written after the editor opened, yet listed, because the menu reads the disk each time.
    writeUserPreset ("Alpha", 0.11f);

    clickPillMiddle();
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    // Delete is unchoosable while the factory Init is loaded.
    EXPECT_EQ (menuLines (*menu), presetMenuLines ({ "Alpha" }, "Init", false));

    // Choosing an entry loads it; the next menu ticks it and can delete it.
    ASSERT_TRUE (chooseMenuItem (*menu, "Alpha"));
    // The choice's callback only arrives once the posted messages are run.
    ASSERT_TRUE (runPostedCalls());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Alpha");
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.11f);
    EXPECT_EQ (pill->displayText, "ALPHA");

    clickPillMiddle();
    menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menuLines (*menu), presetMenuLines ({ "Alpha" }, "Alpha", true));
}

TEST_F (PresetEditorTest, NameDimsWithinOneTickOfAChangeAndBrightensWhenItIsUndone)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    clickNext();
    EXPECT_EQ (pill->displayText, "GENTLE HICCUP");
    EXPECT_TRUE (pill->clean);

    // Moving the amount off the preset's 0.2 dims the name within one tick.
    setValue (ParameterKey::amount, 0.6f);
    tick();
    EXPECT_FALSE (pill->clean);
    EXPECT_EQ (pill->displayText, "GENTLE HICCUP");

    // Putting the amount back to 0.2 makes the name clean again.
    setValue (ParameterKey::amount, 0.2f);
    tick();
    EXPECT_TRUE (pill->clean);

    // Bypass is no part of a preset.
    setValue (ParameterKey::bypass, 1.0f);
    // Bypass is not compared with the preset, so the name stays clean.
    tick();
    EXPECT_TRUE (pill->clean);
}

TEST_F (PresetEditorTest, ANameSetOutsideTheEditorShowsAtTheNextTick)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    processor.getPresets().loadPresetFile (factoryFile ("Machine Gun"), true);
    // A load from outside the editor leaves the pill unchanged until the next tick.
    EXPECT_EQ (pill->displayText, "INIT");
    tick();
    EXPECT_EQ (pill->displayText, "MACHINE GUN");
    EXPECT_TRUE (pill->clean);
}
} // namespace plinket::test
