/*
 * Drives the preset bar's save and delete dialogs through a real editor and checks what reaches
 * disk, the processor's preset name and the pill. Each test picks an item from the preset menu,
 * takes the AlertWindow it opens, and answers it by clicking one of its buttons. Answers arrive as
 * posted calls, so runPostedCalls must follow a click before its effects are checked. The user
 * folder starts empty and the factory presets are installed when the editor opens. The last tests
 * close the editor between opening or answering a menu or dialog and the answer arriving, and
 * check that nothing changes.
 */
#include "PresetEditorFixture.h"
#include "presets/PresetFile.h"

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace plinket::test
{
namespace
{
// A press and release on the button, as the user's click delivers them.
void click (juce::Button& button)
{
    // The events go through Component, where mouseDown and mouseUp are public; the calls still
    // dispatch to the button's own overrides.
    auto& component = static_cast<juce::Component&> (button);
    // Both events are at the centre, so the release lands over the button, which a click needs.
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseEventAt (button, centre));
    component.mouseUp (mouseEventAt (button, centre));
}

int countUserPresetFiles (const juce::File& userFolder)
{
    // Counts only direct children whose names end in .xml, not files in subfolders.
    return userFolder.getNumberOfChildFiles (juce::File::findFiles, "*.xml");
}
} // namespace

// Adds dialog helpers to the menu fixture; each returns with the dialog's answer already
// delivered.
class PresetDialogsTest : public PresetBarMenuTest
{
protected:
    juce::AlertWindow* openDialogFromMenu (const juce::String& menuItem)
    {
        // choosePresetMenuItem already runs the posted calls, so the dialog is open by the time
        // openDialog looks for it; openDialog returns null when none opened.
        choosePresetMenuItem (menuItem);
        return openDialog();
    }

    // Answers the dialog with one of its buttons and lets the answer arrive.
    static void answer (juce::AlertWindow& dialog, const juce::String& buttonText)
    {
        auto* button = dialog.getButton (buttonText);
        ASSERT_NE (button, nullptr) << buttonText;
        click (*button);
        // A failed ASSERT in a helper ends only the helper, so the calling test goes on and its
        // later checks report the consequence.
        ASSERT_TRUE (runPostedCalls());
    }

    void saveThroughDialog (const juce::String& typedName)
    {
        // Checks nothing after the answer: a replace question or an error dialog may be open
        // afterwards, which callers fetch with openDialog.
        auto* dialog = openDialogFromMenu ("Save preset...");
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (typedName);
        answer (*dialog, "Save");
    }
};

TEST_F (PresetDialogsTest, SaveStoresTheTrimmedNameAndShowsItAsLoaded)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // The change and a tick make the pill show a modified state first, so the clean state checked
    // after the save comes from the save itself.
    setValue (ParameterKey::amount, 0.7f);
    tick();
    ASSERT_FALSE (pill->clean);

    auto* dialog = openDialogFromMenu ("Save preset...");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (dialogMessage (*dialog), "Name your plinket:");
    EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::NoIcon);
    // A factory preset's name is no start for a user preset's.
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "");

    // Typed with spaces at both ends and a '#': the stored name is trimmed to "Kick #1", while the
    // file is named "Kick 1".
    dialog->getTextEditor ("name")->setText ("  Kick #1 ");
    answer (*dialog, "Save");

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (userFile ("Kick 1").existsAsFile());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Kick #1");
    EXPECT_EQ (pill->displayText, "KICK #1");
    EXPECT_TRUE (pill->clean);

    // The new preset is listed at once, ticked, and can be deleted.
    clickPillMiddle();
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    const auto lines = menuLines (*menu);
    // The menu lists the preset by its file name, "Kick 1", not by the name stored inside it.
    EXPECT_NE (std::find (lines.begin(), lines.end(), MenuLine{ "Kick 1", true, true }), lines.end());
    EXPECT_EQ (lines.back(), (MenuLine{ "Delete preset", true, false }));

    // Once a user preset is loaded, the save dialog starts with its name, unlike the empty start
    // after a factory preset.
    ASSERT_TRUE (chooseMenuItem (*menu, "Save preset..."));
    ASSERT_TRUE (runPostedCalls());
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Kick #1");
    answer (*dialog, "Cancel");
}

TEST_F (PresetDialogsTest, CancelOrABlankNameSavesNothing)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // One pair presses Save with a name of spaces only, the other presses Cancel with a real name;
    // both must leave the folder empty and Init loaded.
    for (const auto& [typed, button] : { std::pair{ "   ", "Save" }, std::pair{ "Real Name", "Cancel" } })
    {
        auto* dialog = openDialogFromMenu ("Save preset...");
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (typed);
        answer (*dialog, button);

        EXPECT_EQ (openDialog(), nullptr) << button;
        EXPECT_EQ (countUserPresetFiles (userPresetFolder()), 0) << button;
        EXPECT_EQ (processor.getPresets().getPresetName(), "Init") << button;
        EXPECT_EQ (pill->displayText, "INIT") << button;
    }
}

TEST_F (PresetDialogsTest, DeleteRemovesTheCurrentUserPresetAndLoadsTheFirstEntry)
{
    // Written before the editor opens, so the library already lists it; stepping back from Init
    // then lands on it.
    writeUserPreset ("Loop", 0.4f);
    ASSERT_NO_FATAL_FAILURE (openEditor());
    clickPrevious();
    ASSERT_EQ (processor.getPresets().getPresetName(), "Loop");

    auto* dialog = openDialogFromMenu ("Delete preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Delete preset");
    EXPECT_EQ (dialogMessage (*dialog), "Delete 'Loop'? This can't be undone.");
    EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    // Cancel comes first, to show that it keeps both the file and the loaded preset.
    answer (*dialog, "Cancel");
    EXPECT_TRUE (userFile ("Loop").existsAsFile());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Loop");

    dialog = openDialogFromMenu ("Delete preset");
    ASSERT_NE (dialog, nullptr);
    answer (*dialog, "Delete");
    EXPECT_FALSE (userFile ("Loop").exists());
    // After the delete, the first entry, the factory Init, is loaded along with its values (amount
    // 0.5), and the pill reads clean.
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
    EXPECT_EQ (valueOf (ParameterKey::amount), 0.5f);
    EXPECT_EQ (pill->displayText, "INIT");
    EXPECT_TRUE (pill->clean);
}

TEST_F (PresetDialogsTest, DeleteNeverReachesOutsideTheUserFolderOrHiddenFiles)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // A hidden .xml file in the user folder, which no name in the loop may remove.
    const auto hidden = userPresetFolder().getChildFile (".hidden.xml");
    ASSERT_TRUE (hidden.replaceWithText ("<PlinketState/>"));

    // Names a restored project could carry, with no such user preset behind them.
    for (const auto* name : { "../Factory/Init", "..", ".hidden", "~/Init" })
    {
        // Marks the current preset as a user preset with this name without loading anything, as a
        // restored project can.
        processor.getPresets().setPresetIdentity (name, false);
        auto* dialog = openDialogFromMenu ("Delete preset");
        ASSERT_NE (dialog, nullptr) << name;
        answer (*dialog, "Delete");

        // An unchanged name shows that the delete loaded nothing, so no file was found to remove.
        EXPECT_EQ (processor.getPresets().getPresetName(), juce::String (name));
        EXPECT_TRUE (factoryFile ("Init").existsAsFile()) << name;
        EXPECT_TRUE (hidden.existsAsFile()) << name;
    }
    // No factory file was removed by any iteration: the folder still holds 21 .xml files.
    EXPECT_EQ (factoryPresetFolder().getNumberOfChildFiles (juce::File::findFiles, "*.xml"), 21);
}

TEST_F (PresetDialogsTest, SavingANameWhoseFileHoldsAnotherPresetAsksBeforeReplacingIt)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    setValue (ParameterKey::amount, 0.2f);
    // The first save writes file "Kick 1" with "Kick #1" stored inside.
    saveThroughDialog ("Kick #1");
    const auto kickFile = userFile ("Kick 1");
    const auto firstKick = kickFile.loadFileAsString();
    ASSERT_TRUE (firstKick.contains ("Kick #1"));

    // "Kick 1" would land in the same file: declining changes nothing.
    setValue (ParameterKey::amount, 0.8f);
    // "Kick 1" maps to the same file, which holds a different name, so the save stops to ask.
    saveThroughDialog ("Kick 1");
    auto* question = openDialog();
    ASSERT_NE (question, nullptr);
    // The question names the preset stored in the file, not the file.
    EXPECT_EQ (dialogMessage (*question), "Replace 'Kick #1'?");
    EXPECT_EQ (question->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    answer (*question, "Cancel");
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (kickFile.loadFileAsString(), firstKick);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Kick #1");

    saveThroughDialog ("Kick 1");
    question = openDialog();
    ASSERT_NE (question, nullptr);
    answer (*question, "Replace");
    EXPECT_EQ (openDialog(), nullptr);
    // Replacing writes the new name into the same file, so the folder still holds a single preset
    // file.
    EXPECT_EQ (juce::XmlDocument::parse (kickFile)->getStringAttribute ("presetName"), "Kick 1");
    EXPECT_EQ (processor.getPresets().getPresetName(), "Kick 1");
    EXPECT_EQ (countUserPresetFiles (userPresetFolder()), 1);

    // Saving over the preset already in the file asks nothing.
    setValue (ParameterKey::amount, 0.6f);
    // The typed name equals the one stored in the file, so the file is overwritten with no
    // question.
    saveThroughDialog ("Kick 1");
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (pill->clean);
}

TEST_F (PresetDialogsTest, DeleteRemovesExactlyTheFileThePresetWasLoadedFrom)
{
    // A copy made outside the plug-in still carries the original's name inside.
    writeUserPreset ("Bass", 0.3f);
    // The copy holds presetName "Bass", so after loading it the name alone cannot tell the two
    // files apart.
    ASSERT_TRUE (userFile ("Bass").copyFileTo (userFile ("Bass copy")));
    ASSERT_NO_FATAL_FAILURE (openEditor());

    choosePresetMenuItem ("Bass copy");
    ASSERT_EQ (processor.getPresets().getPresetName(), "Bass");
    auto* dialog = openDialogFromMenu ("Delete preset");
    ASSERT_NE (dialog, nullptr);
    // The dialog names the file the preset came from, and only that file is removed.
    EXPECT_EQ (dialogMessage (*dialog), "Delete 'Bass copy'? This can't be undone.");
    answer (*dialog, "Delete");

    EXPECT_FALSE (userFile ("Bass copy").exists());
    EXPECT_TRUE (userFile ("Bass").existsAsFile());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
}

// Permissions do not bind the superuser, so a test run as root gives up its
// rights while the folder is read-only.
class ReadOnlyFolder
{
public:
    // Makes only the folder read-only, not its contents, and takes the effective user off root
    // when the test runs as root.
    explicit ReadOnlyFolder (const juce::File& folder) : path (folder)
    {
        EXPECT_TRUE (path.setReadOnly (true, false));
        // Succeeds only when the switch worked; droppedRoot records that, so the destructor
        // switches back only if it switched.
        if (::geteuid() == 0)
            droppedRoot = ::seteuid (unprivilegedUser) == 0;
    }

    // Root is regained before the folder is made writable again, since the unprivileged user may
    // not be allowed to change its permissions.
    ~ReadOnlyFolder()
    {
        if (droppedRoot)
        {
            EXPECT_EQ (::seteuid (0), 0);
        }
        path.setReadOnly (false, false);
    }

private:
    // A non-zero uid, so the folder's permissions apply to the test.
    static constexpr uid_t unprivilegedUser = 65534;
    juce::File path;
    bool droppedRoot = false;
};

TEST_F (PresetDialogsTest, AFailedSaveSaysSoInTheDialogAndKeepsTheCurrentPreset)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    setValue (ParameterKey::amount, 0.7f);
    tick();
    {
        // Scoped, so the folder is writable again before the later checks and TearDown.
        const ReadOnlyFolder readOnly (userPresetFolder());
        saveThroughDialog ("Fresh");

        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save preset");
        // The message begins with the typed name and goes on with the folder it could not write.
        EXPECT_TRUE (dialogMessage (*dialog).startsWith ("Could not save 'Fresh' into ")) << dialogMessage (*dialog);
        // The failure is shown in the save dialog with the typed name kept, so the user can retry
        // or cancel.
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "Fresh");
        answer (*dialog, "Cancel");
    }

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_FALSE (userFile ("Fresh").exists());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
    // The name stored in the parameter state also stays Init, falling back to "Init" when the
    // property is missing.
    EXPECT_EQ (processor.getParameterState().state.getProperty ("presetName", "Init").toString(), "Init");
    tick();
    EXPECT_EQ (pill->displayText, "INIT");
    // The change made before the failed save is still unsaved, so the pill stays dimmed.
    EXPECT_FALSE (pill->clean);
}

//==============================================================================
// The host may close the window while a menu or dialog is open, or just after
// the user answered one but before the answer arrives.

TEST_F (PresetDialogsTest, ClosingTheEditorClosesItsMenusAndNothingChosenInThemHappens)
{
    // The two ways to open a menu: the pill's preset menu and the RATE control's right-click init
    // menu.
    const std::function<juce::Component*()> openers[]{
        [this]
        {
            clickPillMiddle();
            return openMenu();
        },
        [this]
        {
            auto& rateBox = control ("RATE");
            // A right-button press at a point inside the RATE control.
            rateBox.mouseDown (mouseEventAt (rateBox, { 30.0f, 11.0f }, juce::ModifierKeys::rightButtonModifier));
            return openMenu();
        },
    };
    // An item from each menu that would visibly change state if it ran: loading "Machine Gun" or
    // returning RATE to the preset's value.
    const char* firstItems[]{ "Machine Gun", "INIT" };
    // Rate is moved away from Init's value, so an INIT that did run would show in it.
    setValue (ParameterKey::rate, 5.0f);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (firstItems[i]);

        ASSERT_NO_FATAL_FAILURE (openEditor());
        // A SafePointer turns null when the menu component is deleted, so the check after
        // runPostedCalls can see it go.
        juce::Component::SafePointer<juce::Component> menu (openers[i]());
        ASSERT_NE (menu, nullptr);
        closeEditor();
        // Closing takes the menu off the modal stack at once; the component itself is deleted only
        // once the posted calls run.
        EXPECT_EQ (topModalWindow(), nullptr);
        ASSERT_TRUE (runPostedCalls());
        EXPECT_EQ (menu, nullptr);

        ASSERT_NO_FATAL_FAILURE (openEditor());
        menu = openers[i]();
        ASSERT_NE (menu, nullptr);
        // The item is chosen, but the editor closes before the choice is delivered.
        ASSERT_TRUE (chooseMenuItem (*menu, firstItems[i]));
        closeEditor();
        ASSERT_TRUE (runPostedCalls());

        EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
        EXPECT_EQ (valueOf (ParameterKey::rate), 5.0f);
    }
}

TEST_F (PresetDialogsTest, SaveDialogAnsweredAroundTheEditorClosingSavesNothing)
{
    // Answered, then the window closes before the answer arrives.
    ASSERT_NO_FATAL_FAILURE (openEditor());
    auto* dialog = openDialogFromMenu ("Save preset...");
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("Too Late");
    // Clicked without running posted calls, so the answer is still queued when the editor closes.
    click (*dialog->getButton ("Save"));
    closeEditor();
    ASSERT_TRUE (runPostedCalls());
    EXPECT_FALSE (userFile ("Too Late").exists());

    // The window closes while the dialog is open; the dialog goes with it and a
    // click that still reaches it saves nothing.
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // Held by SafePointer, since closing the editor may delete the dialog under it.
    juce::Component::SafePointer<juce::AlertWindow> openOne (openDialogFromMenu ("Save preset..."));
    ASSERT_NE (openOne, nullptr);
    openOne->getTextEditor ("name")->setText ("Too Late");
    closeEditor();
    EXPECT_EQ (openDialog(), nullptr);
    // The click is sent only if the dialog survived the close; either way nothing may be saved.
    if (openOne != nullptr)
        click (*openOne->getButton ("Save"));
    ASSERT_TRUE (runPostedCalls());

    EXPECT_EQ (openOne, nullptr);
    EXPECT_EQ (countUserPresetFiles (userPresetFolder()), 0);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
}

TEST_F (PresetDialogsTest, DeleteConfirmedAsTheEditorClosesDeletesNothing)
{
    writeUserPreset ("Loop", 0.4f);
    ASSERT_NO_FATAL_FAILURE (openEditor());
    clickPrevious();

    auto* dialog = openDialogFromMenu ("Delete preset");
    ASSERT_NE (dialog, nullptr);
    // The confirmation is queued, then the editor closes before it is delivered, so the file and
    // the loaded preset stay.
    click (*dialog->getButton ("Delete"));
    closeEditor();
    ASSERT_TRUE (runPostedCalls());

    EXPECT_TRUE (userFile ("Loop").existsAsFile());
    EXPECT_EQ (processor.getPresets().getPresetName(), "Loop");
}
} // namespace plinket::test
