// The editor's preset bar, its menus and dialogs, and the controls' way back
// to the current preset's values.

#include "editor/PlinketAudioProcessorEditor.h"

#include "presets/PresetFile.h"
#include "presets/PresetMenu.h"
#include "processor/PlinketAudioProcessor.h"

#include <functional>
#include <memory>

namespace
{
// Menus and dialogs answer after the host may have closed the window, so their
// callbacks reach the editor only through this.
using SafeEditor = juce::Component::SafePointer<PlinketAudioProcessorEditor>;
using SafeDialog = juce::Component::SafePointer<juce::AlertWindow>;

constexpr int initItemID = 1;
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

void PlinketAudioProcessorEditor::wirePresetBar()
{
    processorRef.getPresets().installFactoryPresets();
    refreshPresetList();

    presetPill.onPrevious = [this] { stepPreset (-1); };
    presetPill.onNext = [this] { stepPreset (+1); };
    presetPill.onOpenMenu = [this] { showPresetMenu(); };
    addAndMakeVisible (presetPill);

    refreshPresetDisplay();
    refreshKnobReturnValues();
}

void PlinketAudioProcessorEditor::installInitMenus()
{
    for (auto& entry : parameterControls)
    {
        const auto key = entry->row.key;
        auto& control = entry->control();
        const auto showMenu = [this, &control, key] { showInitMenu (control, key); };

        if (entry->knob != nullptr)
            entry->knob->onInit = showMenu;
        else
            entry->box->onInit = showMenu;
    }
}

//==============================================================================
void PlinketAudioProcessorEditor::refreshPresetList()
{
    presetList.refresh (factoryPresetFolder(), userPresetFolder());
}

void PlinketAudioProcessorEditor::loadPresetAt (int index)
{
    const auto& files = presetList.getPresetFiles();
    if (! juce::isPositiveAndBelow (index, files.size()))
        return;

    if (processorRef.getPresets().loadPresetFile (files.getReference (index), presetList.isFactoryEntry (index)))
    {
        refreshPresetDisplay();
        refreshKnobReturnValues();
    }
}

// Walks the list as it was last read, so the arrows never wait for the disk.
void PlinketAudioProcessorEditor::stepPreset (int delta)
{
    loadPresetAt (presetList.getStepTarget (processorRef.getPresets().getPresetName(), delta));
}

void PlinketAudioProcessorEditor::refreshPresetDisplay()
{
    const auto name = processorRef.getPresets().getPresetName();
    const auto clean = processorRef.getPresets().matchesBaseline();

    if (name == shownPresetName && clean == shownPresetClean)
        return;

    shownPresetName = name;
    shownPresetClean = clean;
    presetPill.showPreset (name, clean);

    // A new name or state can mean a new baseline, for instance after a
    // project restore, so the knobs learn where they now return to.
    refreshKnobReturnValues();
}

void PlinketAudioProcessorEditor::refreshKnobReturnValues()
{
    for (auto& entry : parameterControls)
        if (entry->knob != nullptr)
            entry->knob->setDoubleClickReturnValue (true, processorRef.getPresets().getBaselineValue (entry->row.key),
                                                    juce::ModifierKeys::altModifier);
}

//==============================================================================
void PlinketAudioProcessorEditor::showPresetMenu()
{
    refreshPresetList();

    auto menu = createPresetMenu (presetList, processorRef.getPresets().getPresetName(),
                                  processorRef.getPresets().isFactoryPreset());
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (presetPill).withMinimumWidth (170),
                        [editor = SafeEditor (this)] (int result)
                        {
                            if (editor != nullptr)
                                editor->presetMenuClosed (result);
                        });
}

void PlinketAudioProcessorEditor::presetMenuClosed (int result)
{
    using Action = PresetMenuChoice::Action;
    const auto choice = interpretPresetMenuResult (result, presetList);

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

void PlinketAudioProcessorEditor::showSavePresetDialog()
{
    // A factory preset cannot be overwritten, so its name is no useful start.
    const auto suggestedName =
        processorRef.getPresets().isFactoryPreset() ? juce::String() : processorRef.getPresets().getPresetName();
    openSaveDialog ("Name your plinket:", suggestedName);
}

void PlinketAudioProcessorEditor::openSaveDialog (const juce::String& message, const juce::String& suggestedName)
{
    auto dialog = std::make_unique<juce::AlertWindow> ("Save preset", message, juce::MessageBoxIconType::NoIcon, this);
    dialog->setLookAndFeel (&lookAndFeel);
    dialog->addTextEditor ("name", suggestedName, "Preset name", false);
    addAnswerButtons (*dialog, "Save");

    SafeDialog window (dialog.get());
    showModally (std::move (dialog),
                 [editor = SafeEditor (this), window] (int result)
                 {
                     if (editor != nullptr && window != nullptr)
                         editor->saveDialogAnswered (*window, result);
                     hide (window);
                 });
}

void PlinketAudioProcessorEditor::saveDialogAnswered (juce::AlertWindow& dialog, int result)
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

void PlinketAudioProcessorEditor::confirmReplacingPreset (const juce::String& name, const juce::String& replacedName)
{
    askToConfirm ("Save preset", "Replace '" + replacedName + "'?", "Replace",
                  [name] (PlinketAudioProcessorEditor& editor) { editor.savePresetAs (name); });
}

// A warning dialog with the confirming button and "Cancel"; the answer runs
// only when it confirms and the editor is still open.
void PlinketAudioProcessorEditor::askToConfirm (const juce::String& title, const juce::String& question,
                                                const juce::String& confirmText,
                                                std::function<void (PlinketAudioProcessorEditor&)> onConfirmed)
{
    auto dialog = std::make_unique<juce::AlertWindow> (title, question, juce::MessageBoxIconType::WarningIcon, this);
    dialog->setLookAndFeel (&lookAndFeel);
    addAnswerButtons (*dialog, confirmText);

    SafeDialog window (dialog.get());
    showModally (std::move (dialog),
                 [editor = SafeEditor (this), window, onConfirmed = std::move (onConfirmed)] (int result)
                 {
                     if (editor != nullptr && result == confirmResult)
                         onConfirmed (*editor);
                     hide (window);
                 });
}

void PlinketAudioProcessorEditor::savePresetAs (const juce::String& name)
{
    if (processorRef.getPresets().saveUserPreset (name).existsAsFile())
    {
        refreshPresetList();
        refreshPresetDisplay();
        refreshKnobReturnValues();
        return;
    }

    // The producer sees why nothing was saved and can try another name; the
    // loaded preset stays as it was.
    openSaveDialog ("Could not save '" + name + "' into " + userPresetFolder().getFullPathName()
                        + ". Try another name, or check that this folder can be written:",
                    name);
}

void PlinketAudioProcessorEditor::confirmDeletePreset()
{
    if (processorRef.getPresets().isFactoryPreset())
        return;

    // Fixed now, so the answer deletes the preset the question named even if
    // another one is loaded meanwhile.
    const auto name = processorRef.getPresets().getPresetName();
    const auto target = presetFileToDelete();

    askToConfirm ("Delete preset", "Delete '" + nameOfPresetToDelete (name, target) + "'? This can't be undone.",
                  "Delete", [target] (PlinketAudioProcessorEditor& editor) { editor.deletePreset (target); });
}

// The file the preset came from, which a copy renamed outside the plug-in
// shares with the original only by the name stored inside. A preset restored
// with a project names no file; its name's file is the best guess then, and a
// name that cannot be a user preset's file gives no file to delete.
juce::File PlinketAudioProcessorEditor::presetFileToDelete() const
{
    if (const auto loadedFrom = processorRef.getPresets().getPresetFile(); loadedFrom != juce::File())
        return loadedFrom;

    return userPresetFileFor (userPresetFolder(), processorRef.getPresets().getPresetName());
}

void PlinketAudioProcessorEditor::deletePreset (const juce::File& target)
{
    if (! processorRef.getPresets().deleteUserPreset (target))
        return;

    // The deleted preset cannot stay loaded: fall back to the first entry,
    // normally the factory "Init".
    refreshPresetList();
    loadPresetAt (0);
}

//==============================================================================
void PlinketAudioProcessorEditor::showInitMenu (juce::Component& control, ParameterKey key)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (initItemID, "INIT");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (control).withMinimumWidth (60),
                        [editor = SafeEditor (this), key] (int result)
                        {
                            if (editor != nullptr && result == initItemID)
                                editor->returnToPresetValue (key);
                        });
}

void PlinketAudioProcessorEditor::returnToPresetValue (ParameterKey key)
{
    auto& parameter = processorRef.parameterFor (key);
    const auto value = processorRef.getPresets().getBaselineValue (key);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

// Menus and dialogs are windows of their own, drawn with this editor's look
// and feel. They close with the editor rather than outlive that look and feel;
// their callbacks still arrive afterwards, find no editor and change nothing.
void PlinketAudioProcessorEditor::closeOwnMenusAndDialogs()
{
    auto& modalManager = *juce::ModalComponentManager::getInstance();

    juce::Array<juce::Component*> ownWindows;
    for (int i = 0; i < modalManager.getNumModalComponents(); ++i)
        if (auto* window = modalManager.getModalComponent (i); &window->getLookAndFeel() == &lookAndFeel)
            ownWindows.add (window);

    for (auto* window : ownWindows)
    {
        window->exitModalState (cancelResult);
        window->setVisible (false);
        window->setLookAndFeel (nullptr);
    }
}
