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

void hide (const SafeDialog& dialog)
{
    if (dialog != nullptr)
        dialog->setVisible (false);
}
} // namespace

void PlinketAudioProcessorEditor::wirePresetBar()
{
    processorRef.installFactoryPresets();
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
    const auto install = [this] (auto& control, const juce::String& parameterID)
    { control.onInit = [this, &control, parameterID] { showInitMenu (control, parameterID); }; };

    for (const auto& [knob, parameterID] : attachedKnobs())
        install (knob, parameterID);

    install (rateBox, "pk_rate");
    install (patternBox, "pk_pattern");
}

std::array<PlinketAudioProcessorEditor::AttachedKnob, 16> PlinketAudioProcessorEditor::attachedKnobs()
{
    return { {
        { amountKnob, "pk_amount" },
        { repeatsKnob, "pk_repeats" },
        { rollKnob, "pk_roll" },
        { reverseKnob, "pk_reverse" },
        { pitchKnob, "pk_pitch" },
        { seedKnob, "pk_seed" },
        { softKnob, "pk_soft" },
        { glideKnob, "pk_glide" },
        { tapeKnob, "pk_tape" },
        { snipKnob, "pk_snip" },
        { fadeKnob, "pk_fade" },
        { filterKnob, "pk_filter" },
        { crushKnob, "pk_crush" },
        { lengthKnob, "pk_length" },
        { mixKnob, "mix" },
        { gainKnob, "gain" },
    } };
}

//==============================================================================
void PlinketAudioProcessorEditor::refreshPresetList()
{
    presetList.refresh (processorRef.getFactoryPresetFolder(), processorRef.getUserPresetFolder());
}

void PlinketAudioProcessorEditor::loadPresetAt (int index)
{
    const auto& files = presetList.getPresetFiles();
    if (! juce::isPositiveAndBelow (index, files.size()))
        return;

    if (processorRef.loadPresetFile (files.getReference (index), presetList.isFactoryEntry (index)))
    {
        refreshPresetDisplay();
        refreshKnobReturnValues();
    }
}

// Walks the list as it was last read, so the arrows never wait for the disk.
void PlinketAudioProcessorEditor::stepPreset (int delta)
{
    loadPresetAt (presetList.getStepTarget (processorRef.getPresetName(), delta));
}

void PlinketAudioProcessorEditor::refreshPresetDisplay()
{
    const auto name = processorRef.getPresetName();
    const auto clean = processorRef.matchesPresetBaseline();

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
    for (const auto& [knob, parameterID] : attachedKnobs())
        knob.setDoubleClickReturnValue (true, processorRef.getPresetBaselineValue (parameterID),
                                        juce::ModifierKeys::altModifier);
}

//==============================================================================
void PlinketAudioProcessorEditor::showPresetMenu()
{
    refreshPresetList();

    auto menu = createPresetMenu (presetList, processorRef.getPresetName(), processorRef.getPresetIsFactory());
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
    auto dialog = std::make_unique<juce::AlertWindow> ("Save preset",
                                                       "Name your plinket:", juce::MessageBoxIconType::NoIcon, this);
    dialog->setLookAndFeel (&lookAndFeel);

    // A factory preset cannot be overwritten, so its name is no useful start.
    const auto suggestedName = processorRef.getPresetIsFactory() ? juce::String() : processorRef.getPresetName();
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

    if (processorRef.saveUserPreset (name).existsAsFile())
    {
        refreshPresetList();
        refreshPresetDisplay();
        refreshKnobReturnValues();
    }
}

void PlinketAudioProcessorEditor::confirmDeletePreset()
{
    if (processorRef.getPresetIsFactory())
        return;

    // Fixed now, so the answer deletes the preset the question named even if
    // another one is loaded meanwhile. A name that cannot be a user preset's
    // file gives no file, and nothing is deleted.
    const auto name = processorRef.getPresetName();
    const auto target = userPresetFileFor (processorRef.getUserPresetFolder(), name);

    auto dialog = std::make_unique<juce::AlertWindow> ("Delete preset", "Delete '" + name + "'? This can't be undone.",
                                                       juce::MessageBoxIconType::WarningIcon, this);
    dialog->setLookAndFeel (&lookAndFeel);
    addAnswerButtons (*dialog, "Delete");

    SafeDialog window (dialog.get());
    showModally (std::move (dialog),
                 [editor = SafeEditor (this), window, target] (int result)
                 {
                     if (editor != nullptr)
                         editor->deleteConfirmationAnswered (target, result);
                     hide (window);
                 });
}

void PlinketAudioProcessorEditor::deleteConfirmationAnswered (const juce::File& target, int result)
{
    if (result != confirmResult || ! processorRef.deleteUserPreset (target))
        return;

    // The deleted preset cannot stay loaded: fall back to the first entry,
    // normally the factory "Init".
    refreshPresetList();
    loadPresetAt (0);
}

//==============================================================================
void PlinketAudioProcessorEditor::showInitMenu (juce::Component& control, const juce::String& parameterID)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (initItemID, "INIT");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (control).withMinimumWidth (60),
                        [editor = SafeEditor (this), parameterID] (int result)
                        {
                            if (editor != nullptr && result == initItemID)
                                editor->returnToPresetValue (parameterID);
                        });
}

void PlinketAudioProcessorEditor::returnToPresetValue (const juce::String& parameterID)
{
    auto* parameter = processorRef.valueTreeState.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    const auto value = processorRef.getPresetBaselineValue (parameterID);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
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
