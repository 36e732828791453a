#pragma once

#include "core/ParameterTable.h"
#include "core/WindowScale.h"
#include "editor/BypassPill.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/HoverHints.h"
#include "editor/InitComboBox.h"
#include "editor/InitSlider.h"
#include "editor/JitterMascot.h"
#include "editor/OnPill.h"
#include "editor/PatchBay.h"
#include "editor/PresetBar.h"
#include "editor/SectionPanel.h"
#include "editor/VezizadLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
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

private:
    // A control bound to one parameter of the table: a knob or a choice box,
    // with the parameter's label above it and its readout below.
    struct ParameterControl
    {
        explicit ParameterControl (const ParameterRow& rowToUse) : row (rowToUse) {}

        juce::Component& control() { return knob != nullptr ? static_cast<juce::Component&> (*knob) : *box; }

        const ParameterRow& row;
        std::unique_ptr<InitSlider> knob;
        std::unique_ptr<InitComboBox> box;
        juce::Label name, value;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> boxAttachment;
    };

    void timerCallback() override;

    void buildMainPanel();
    void buildPowerPill();
    void buildPills();
    void buildGridControls();
    void buildBottomStrip();
    void wirePresetBar();
    void installInitMenus();
    void installHoverHints();
    void restoreSavedSize();

    ParameterControl& addKnob (juce::Component& parent, ParameterKey key, juce::Colour fillColour);
    ParameterControl& addChoiceBox (juce::Component& parent, ParameterKey key, juce::Colour accentColour);
    ParameterControl& addControl (juce::Component& parent, ParameterKey key, juce::Component& control);
    void attachPill (juce::Component& parent, juce::Button& pill, ParameterKey key);
    void toggleBypass();
    ParameterControl& controlFor (ParameterKey key);

    void refreshKnobReturnValues();
    void showInitMenu (juce::Component& control, ParameterKey key);
    void returnToPresetValue (ParameterKey key);
    void closeOwnMenusAndDialogs();

    void layoutMainPanel();
    void layoutGrid (int x0, int y0, int rowStep, int columns, int cellWidth, int knobSize);
    void layoutBottomStrip();
    void applyScaleToChildren();

    void paintBackground (juce::Graphics& g) const;
    void paintTitleBlock (juce::Graphics& g) const;
    void paintBottomStrip (juce::Graphics& g) const;

    void followBypass();
    void animateMascotAndPatchBay();
    void showHoverHint();
    void fadeHint();
    void updateValueReadouts();

    PlinketAudioProcessor& processorRef;
    VezizadLookAndFeel lookAndFeel;

    PresetBar presetBar;

    SectionPanel mainPanel;
    JitterMascot mascot;
    PatchBay patchBay;
    OnPill powerPill;
    HoldPill holdPill;
    HoldPill corePill;

    // The grid's controls row by row, then the bottom strip's knobs.
    std::vector<std::unique_ptr<ParameterControl>> parameterControls;
    BypassPill bypassPill;
    HintPill hintPill;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> pillAttachments;

    int hintTicks = 0;
    float scale = 1.0f;

    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    // Last, so it stops listening before any control it watches goes.
    HoverHints hoverHints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlinketAudioProcessorEditor)
};
