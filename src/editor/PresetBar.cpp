#include "editor/PresetBar.h"

#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetMenu.h"

#include <functional>
#include <memory>

namespace
{
// Menus and dialogs answer after the host may have closed the window, so their
// callbacks reach the bar only through this.
using SafeBar = juce::Component::SafePointer<PresetBar>;
using SafeDialog = juce::Component::SafePointer<juce::AlertWindow>;

constexpr int confirmResult = 1;
constexpr int cancelResult = 0;

void addAnswerButtons (juce::AlertWindow& dialog, const juce::String& confirmText)
{
    dialog.addButton (confirmText, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
}

// From here on the modal manager owns the dialog and deletes it once answered.
void showModally (std::unique_ptr<juce::AlertWindow> dialog, std::function<void (int)> answered)
{
    dialog.release()->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answered)), true);
}

// The preset as the question names it: by its own name, unless its file was
// renamed outside the plug-in, when the list shows the file's name instead.
juce::String nameOfPresetToDelete (const juce::String& presetName, const juce::File& target)
{
    const auto entryName = PresetList::getEntryName (target);
    return entryName == presetEntryName (presetName) ? presetName : entryName;
}

void hide (const SafeDialog& dialog)
{
    if (dialog != nullptr)
        dialog->setVisible (false);
}
} // namespace

PresetBar::PresetBar (PresetManager& presetsToShow, juce::LookAndFeel& menuLookAndFeel,
                      juce::Component& dialogWindowToUse) :
    presets (presetsToShow),
    lookAndFeel (menuLookAndFeel),
    dialogWindow (dialogWindowToUse)
{
    pill.onPrevious = [this] { stepPreset (-1); };
    pill.onNext = [this] { stepPreset (+1); };
    pill.onOpenMenu = [this] { showPresetMenu(); };
    addAndMakeVisible (pill);
}

void PresetBar::start()
{
    presets.installFactoryPresets();
    refreshList();
    refreshDisplay();
    baselineMoved();
}

void PresetBar::resized()
{
    pill.setBounds (getLocalBounds());
}

void PresetBar::baselineMoved()
{
    if (onBaselineMoved)
        onBaselineMoved();
}

//==============================================================================
void PresetBar::refreshList()
{
    list.refresh (factoryPresetFolder(), userPresetFolder());
}

void PresetBar::loadPresetAt (int index)
{
    const auto& files = list.getPresetFiles();
    if (! juce::isPositiveAndBelow (index, files.size()))
        return;

    if (presets.loadPresetFile (files.getReference (index), list.isFactoryEntry (index)))
    {
        refreshDisplay();
        baselineMoved();
    }
}

// Walks the list as it was last read, so the arrows never wait for the disk.
void PresetBar::stepPreset (int delta)
{
    loadPresetAt (list.getStepTarget (presets.getPresetName(), delta));
}

void PresetBar::refreshDisplay()
{
    const auto name = presets.getPresetName();
    const auto clean = presets.matchesBaseline();

    if (name == shownPresetName && clean == shownPresetClean)
        return;

    shownPresetName = name;
    shownPresetClean = clean;
    pill.showPreset (name, clean);

    // A new name or state can mean a new baseline, for instance after a
    // project restore, so the knobs learn where they now return to.
    baselineMoved();
}

//==============================================================================
void PresetBar::showPresetMenu()
{
    refreshList();

    auto menu = createPresetMenu (list, presets.getPresetName(), presets.isFactoryPreset());
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (pill).withMinimumWidth (170),
                        [bar = SafeBar (this)] (int result)
                        {
                            if (bar != nullptr)
                                bar->presetMenuClosed (result);
                        });
}

void PresetBar::presetMenuClosed (int result)
{
    using Action = PresetMenuChoice::Action;
    const auto choice = interpretPresetMenuResult (result, list);

    switch (choice.action)
    {
        case Action::loadPreset:
            loadPresetAt (choice.presetIndex);
            break;
        case Action::savePreset:
            showSavePresetDialog();
            break;
        case Action::deletePreset:
            confirmDeletePreset();
            break;
        case Action::none:
            break;
    }
}

void PresetBar::showSavePresetDialog()
{
    // A factory preset cannot be overwritten, so its name is no useful start.
    const auto suggestedName = presets.isFactoryPreset() ? juce::String() : presets.getPresetName();
    openSaveDialog ("Name your plinket:", suggestedName);
}

void PresetBar::openSaveDialog (const juce::String& message, const juce::String& suggestedName)
{
    auto dialog =
        std::make_unique<juce::AlertWindow> ("Save preset", message, juce::MessageBoxIconType::NoIcon, &dialogWindow);
    dialog->setLookAndFeel (&lookAndFeel);
    dialog->addTextEditor ("name", suggestedName, "Preset name", false);
    addAnswerButtons (*dialog, "Save");

    SafeDialog window (dialog.get());
    showModally (std::move (dialog),
                 [bar = SafeBar (this), window] (int result)
                 {
                     if (bar != nullptr && window != nullptr)
                         bar->saveDialogAnswered (*window, result);
                     hide (window);
                 });
}

void PresetBar::saveDialogAnswered (juce::AlertWindow& dialog, int result)
{
    if (result != confirmResult)
        return;

    const auto name = dialog.getTextEditorContents ("name").trim();
    if (name.isEmpty())
        return;

    // Different names can share a file ("Kick #1" and "Kick 1"); saving one
    // must not silently replace the other.
    const auto replaced = presetReplacedBySaving (userPresetFolder(), name, stateTreeType);

    if (replaced.isEmpty())
        savePresetAs (name);
    else
        confirmReplacingPreset (name, replaced);
}

void PresetBar::confirmReplacingPreset (const juce::String& name, const juce::String& replacedName)
{
    askToConfirm ("Save preset", "Replace '" + replacedName + "'?", "Replace",
                  [name] (PresetBar& bar) { bar.savePresetAs (name); });
}

// A warning dialog with the confirming button and "Cancel"; the answer runs
// only when it confirms and the bar is still open.
void PresetBar::askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmText,
                              std::function<void (PresetBar&)> onConfirmed)
{
    auto dialog =
        std::make_unique<juce::AlertWindow> (title, question, juce::MessageBoxIconType::WarningIcon, &dialogWindow);
    dialog->setLookAndFeel (&lookAndFeel);
    addAnswerButtons (*dialog, confirmText);

    SafeDialog window (dialog.get());
    showModally (std::move (dialog),
                 [bar = SafeBar (this), window, onConfirmed = std::move (onConfirmed)] (int result)
                 {
                     if (bar != nullptr && result == confirmResult)
                         onConfirmed (*bar);
                     hide (window);
                 });
}

void PresetBar::savePresetAs (const juce::String& name)
{
    if (presets.saveUserPreset (name).existsAsFile())
    {
        refreshList();
        refreshDisplay();
        baselineMoved();
        return;
    }

    // The producer sees why nothing was saved and can try another name; the
    // loaded preset stays as it was.
    openSaveDialog ("Could not save '" + name + "' into " + userPresetFolder().getFullPathName()
                        + ". Try another name, or check that this folder can be written:",
                    name);
}

void PresetBar::confirmDeletePreset()
{
    if (presets.isFactoryPreset())
        return;

    // Fixed now, so the answer deletes the preset the question named even if
    // another one is loaded meanwhile.
    const auto name = presets.getPresetName();
    const auto target = presetFileToDelete();

    askToConfirm ("Delete preset", "Delete '" + nameOfPresetToDelete (name, target) + "'? This can't be undone.",
                  "Delete", [target] (PresetBar& bar) { bar.deletePreset (target); });
}

// The file the preset came from, which a copy renamed outside the plug-in
// shares with the original only by the name stored inside. A preset restored
// with a project names no file; its name's file is the best guess then, and a
// name that cannot be a user preset's file gives no file to delete.
juce::File PresetBar::presetFileToDelete() const
{
    if (const auto loadedFrom = presets.getPresetFile(); loadedFrom != juce::File())
        return loadedFrom;

    return userPresetFileFor (userPresetFolder(), presets.getPresetName());
}

void PresetBar::deletePreset (const juce::File& target)
{
    if (! presets.deleteUserPreset (target))
        return;

    // The deleted preset cannot stay loaded: fall back to the first entry,
    // normally the factory "Init".
    refreshList();
    loadPresetAt (0);
}
