#pragma once

#include "editor/PresetPill.h"
#include "presets/PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetManager;

// The preset bar: the pill with the current preset's name and its arrows, the
// list they walk, the preset menu and the save, replace and delete dialogs.
// It keeps the pill in step with the presets and tells the editor whenever the
// values the controls return to may have moved.
class PresetBar : public juce::Component
{
public:
    // Menus and dialogs are drawn with the given look and feel, and dialogs
    // centre on the given window.
    PresetBar (PresetManager& presetsToShow, juce::LookAndFeel& menuLookAndFeel, juce::Component& dialogWindow);

    // Installs the factory presets if they are missing and shows the current one.
    void start();

    // Shows the current preset's name and whether the sound still matches it.
    void refreshDisplay();

    // Which part of the bar a horizontal position in it falls on.
    PresetPill::Zone zoneAt (int x) const { return pill.zoneAt (x); }

    void resized() override;

    std::function<void()> onBaselineMoved;

private:
    void refreshList();
    void loadPresetAt (int index);
    void stepPreset (int delta);
    void showPresetMenu();
    void presetMenuClosed (int result);
    void showSavePresetDialog();
    void openSaveDialog (const juce::String& message, const juce::String& suggestedName);
    void saveDialogAnswered (juce::AlertWindow& dialog, int result);
    void confirmReplacingPreset (const juce::String& name, const juce::String& replacedName);
    void savePresetAs (const juce::String& name);
    void confirmDeletePreset();
    juce::File presetFileToDelete() const;
    void deletePreset (const juce::File& target);
    void askToConfirm (const juce::String& title, const juce::String& question, const juce::String& confirmText,
                       std::function<void (PresetBar&)> onConfirmed);
    void baselineMoved();

    PresetManager& presets;
    juce::LookAndFeel& lookAndFeel;
    juce::Component& dialogWindow;

    PresetPill pill;
    PresetList list;
    juce::String shownPresetName;
    bool shownPresetClean = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
