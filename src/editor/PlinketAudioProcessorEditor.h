#pragma once

#include "editor/BypassPill.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/HoverHints.h"
#include "editor/InitComboBox.h"
#include "editor/InitSlider.h"
#include "editor/JitterMascot.h"
#include "editor/OnPill.h"
#include "editor/PatchBay.h"
#include "editor/PresetPill.h"
#include "editor/SectionPanel.h"
#include "editor/VezizadLookAndFeel.h"
#include "presets/PresetList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

class PlinketAudioProcessor;

// The plug-in window. It draws one fixed 558 x 596 design and shows it at the
// scale the user last chose, binds every control to its parameter, and polls the
// processor 30 times a second to animate the mascot and patch bay and to keep
// the readouts, the power pill, the panel's dimming and the preset bar in step.
//
// Members are declared so that reverse destruction releases the attachments
// before the controls they drive, and every component before the look and feel.
class PlinketAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit PlinketAudioProcessorEditor (PlinketAudioProcessor& owner);
    ~PlinketAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Fades a hint in over the controls for the given number of timer ticks,
    // after which it fades out again.
    void showHint (const juce::String& text, int ticks);

    static constexpr int designWidth = 558;
    static constexpr int designHeight = 596;
    static constexpr float minimumScale = 0.6f;
    static constexpr float maximumScale = 1.3f;

private:
    // The name above a control and its value readout below.
    struct ControlLabels
    {
        juce::Label name, value;
    };

    struct GridSlot
    {
        juce::Component& control;
        ControlLabels& labels;
    };

    void timerCallback() override;

    void buildMainPanel();
    void buildPowerPill();
    void buildGridControls();
    void buildBottomStrip();
    void attachButtonsAndBoxes();
    void wirePresetBar();
    void installInitMenus();
    void installHoverHints();
    void restoreSavedSize();

    void addKnob (juce::Component& parent, InitSlider& knob, ControlLabels& labels, const juce::String& text,
                  const juce::String& parameterID, juce::Colour fillColour);
    void addChoiceBox (juce::Component& parent, InitComboBox& box, ControlLabels& labels, const juce::String& text,
                       const juce::StringArray& items, juce::Colour accentColour);
    void addLabels (juce::Component& parent, ControlLabels& labels, const juce::String& text);
    void addBottomKnob (InitSlider& knob, ControlLabels& labels, const juce::String& text,
                        const juce::String& parameterID);
    void toggleBypass();

    // A knob, the parameter it is attached to and its labels.
    struct AttachedKnob
    {
        InitSlider& knob;
        const char* parameterID;
        ControlLabels& labels;
    };

    std::array<AttachedKnob, 16> attachedKnobs();

    void refreshPresetList();
    void loadPresetAt (int index);
    void stepPreset (int delta);
    void showPresetMenu();
    void showSavePresetDialog();
    void confirmDeletePreset();
    void refreshPresetDisplay();
    void refreshKnobReturnValues();
    void showInitMenu (juce::Component& control, const juce::String& parameterID);

    void presetMenuClosed (int result);
    void openSaveDialog (const juce::String& message, const juce::String& suggestedName);
    void saveDialogAnswered (juce::AlertWindow& dialog, int result);
    void confirmReplacingPreset (const juce::String& name, const juce::String& replacedName);
    void savePresetAs (const juce::String& name);
    juce::File presetFileToDelete() const;
    void deleteConfirmationAnswered (const juce::File& target, int result);
    void returnToPresetValue (const juce::String& parameterID);
    void closeOwnMenusAndDialogs();

    void layoutMainPanel();
    void layoutGrid (std::span<const GridSlot> slots, int x0, int y0, int rowStep, int columns, int cellWidth,
                     int knobSize);
    void layoutBottomStrip();
    void applyScaleToChildren();

    void paintBackground (juce::Graphics& g) const;
    void paintTitleBlock (juce::Graphics& g) const;
    void paintBottomStrip (juce::Graphics& g) const;

    void followBypass();
    void animateMascot();
    void animatePatchBay();
    void showHoverHint();
    void fadeHint();
    void updateValueReadouts();

    PlinketAudioProcessor& processorRef;
    VezizadLookAndFeel lookAndFeel;

    PresetPill presetPill;
    PresetList presetList;
    juce::String shownPresetName;
    bool shownPresetClean = true;

    SectionPanel mainPanel;
    JitterMascot mascot;
    PatchBay patchBay;
    OnPill powerPill;
    HoldPill holdPill;
    HoldPill corePill;

    InitComboBox rateBox, patternBox;
    InitSlider amountKnob, repeatsKnob, rollKnob, reverseKnob, pitchKnob, seedKnob, softKnob, glideKnob, tapeKnob,
        snipKnob, fadeKnob, filterKnob, crushKnob, lengthKnob;
    ControlLabels amountLabels, rateLabels, repeatsLabels, rollLabels, reverseLabels, pitchLabels, seedLabels,
        softLabels, patternLabels, glideLabels, tapeLabels, snipLabels, fadeLabels, filterLabels, crushLabels,
        lengthLabels;

    InitSlider mixKnob, gainKnob;
    ControlLabels mixLabels, gainLabels;
    BypassPill bypassPill;
    HintPill hintPill;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateAttachment, patternAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> holdAttachment, coreAttachment,
        bypassAttachment;

    float prevTriggerFlash = 0.0f;
    juce::Random animRandom;
    int hintTicks = 0;
    float scale = 1.0f;

    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    // Last, so it stops listening before any control it watches goes.
    HoverHints hoverHints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlinketAudioProcessorEditor)
};
