// The controls' way back to the current preset's values: the init menu on
// every control and the knobs' return on a double click.

#include "editor/PlinketAudioProcessorEditor.h"

#include "processor/PlinketAudioProcessor.h"

namespace
{
// Menus answer after the host may have closed the window, so their callbacks
// reach the editor only through this.
using SafeEditor = juce::Component::SafePointer<PlinketAudioProcessorEditor>;

constexpr int initItemID = 1;

// What a menu answers when it is dismissed, and a dialog when it is cancelled.
constexpr int dismissedResult = 0;
} // namespace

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

void PlinketAudioProcessorEditor::refreshKnobReturnValues()
{
    for (auto& entry : parameterControls)
        if (entry->knob != nullptr)
            entry->knob->setDoubleClickReturnValue (true, processorRef.getPresets().getBaselineValue (entry->row.key),
                                                    juce::ModifierKeys::altModifier);
}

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

// Menus and dialogs, the preset bar's too, are windows of their own, drawn with
// this editor's look and feel. They close with the editor rather than outlive
// that look and feel; their callbacks still arrive afterwards, find no editor
// or bar and change nothing.
void PlinketAudioProcessorEditor::closeOwnMenusAndDialogs()
{
    auto& modalManager = *juce::ModalComponentManager::getInstance();

    juce::Array<juce::Component*> ownWindows;
    for (int i = 0; i < modalManager.getNumModalComponents(); ++i)
        if (auto* window = modalManager.getModalComponent (i); &window->getLookAndFeel() == &lookAndFeel)
            ownWindows.add (window);

    for (auto* window : ownWindows)
    {
        window->exitModalState (dismissedResult);
        window->setVisible (false);
        window->setLookAndFeel (nullptr);
    }
}
