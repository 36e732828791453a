/*
 * Builds the editor's interface in design units, connects each knob, choice box and pill to its
 * parameter through attachments, and scales the result to the window. The grid controls are built
 * before the strip knobs, and layout depends on it: parameterControls holds the sixteen grid
 * controls first, then the two strip knobs. A 30 Hz timer pulls the processor's state each tick:
 * bypass into the power pill, trigger flash and kind into the mascot and patch bay, control values
 * into the readouts, and hints into the fading hint pill. resized clamps the scale, stores it in
 * the processor and lays children out in design coordinates before one scale transform is applied
 * to them all.
 */
#include "editor/PlinketAudioProcessorEditor.h"

#include "editor/Palette.h"
#include "editor/ValueReadouts.h"
#include "processor/PlinketAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Fixing the constrainer to this ratio keeps any resize in the design's shape.
constexpr double designAspectRatio =
    (double) PlinketAudioProcessorEditor::designWidth / (double) PlinketAudioProcessorEditor::designHeight;

enum class ControlStyle
{
    knob,
    box
};

struct GridPlace
{
    ParameterKey key;
    ControlStyle style;
};

// The grid of the main panel, row by row. Length is a choice, but turning a
// knob through its few values reads better than a menu there.
constexpr std::array<GridPlace, 16> gridPlaces{ {
    { ParameterKey::amount, ControlStyle::knob },
    { ParameterKey::rate, ControlStyle::box },
    { ParameterKey::length, ControlStyle::knob },
    { ParameterKey::repeats, ControlStyle::knob },
    { ParameterKey::roll, ControlStyle::knob },
    { ParameterKey::reverse, ControlStyle::knob },
    { ParameterKey::pitch, ControlStyle::knob },
    { ParameterKey::declickPunch, ControlStyle::knob },
    { ParameterKey::seed, ControlStyle::knob },
    { ParameterKey::pattern, ControlStyle::box },
    { ParameterKey::glide, ControlStyle::knob },
    { ParameterKey::tape, ControlStyle::knob },
    { ParameterKey::snip, ControlStyle::knob },
    { ParameterKey::fade, ControlStyle::knob },
    { ParameterKey::filter, ControlStyle::knob },
    { ParameterKey::crush, ControlStyle::knob },
} };

// The bottom strip's knobs, left to right.
constexpr std::array<ParameterKey, 2> stripKnobs{ ParameterKey::mix, ParameterKey::gain };

juce::String labelOf (ParameterKey key)
{
    return toJuceString (parameterRow (key).label);
}

const juce::Colour backgroundTop{ 0xff1a1722 };
const juce::Colour backgroundBottom{ 0xff100e16 };

// Used for both the resize limits and the restored size, so the two round to the same pixels.
int scaledDesignSize (int designSize, float scale)
{
    return juce::roundToInt ((float) designSize * scale);
}
} // namespace

// Order matters: the controls must exist before restoreSavedSize calls setSize, which triggers
// resized and its layout by index, and the readouts are filled once before the first tick so they
// never start blank.
PlinketAudioProcessorEditor::PlinketAudioProcessorEditor (PlinketAudioProcessor& owner) :
    juce::AudioProcessorEditor (owner),
    processorRef (owner),
    presetBar (owner.getPresets(), lookAndFeel, *this)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    buildMainPanel();
    buildBottomStrip();
    wirePresetBar();
    installInitMenus();

    updateValueReadouts();
    startTimerHz (30);
    restoreSavedSize();
    installHoverHints();
}

PlinketAudioProcessorEditor::~PlinketAudioProcessorEditor()
{
    // The timer stops first so no tick runs during teardown, and the look-and-feel is detached
    // before its member is destroyed, since JUCE asserts when a look-and-feel is deleted while
    // still in use.
    stopTimer();
    closeOwnMenusAndDialogs();
    setLookAndFeel (nullptr);
}

void PlinketAudioProcessorEditor::showHint (const juce::String& text, int ticks)
{
    // Repaints only when the text changes, while ticks are reset on every call, so repeating the
    // same hint keeps it up without redrawing it.
    if (hintPill.hintText != text)
    {
        hintPill.hintText = text;
        hintPill.repaint();
    }
    hintTicks = ticks;
}

//==============================================================================
void PlinketAudioProcessorEditor::buildMainPanel()
{
    mainPanel.title = "PLINKET";
    mainPanel.colour = palette::accent;
    addAndMakeVisible (mainPanel);
    mainPanel.addAndMakeVisible (mascot);
    mainPanel.addAndMakeVisible (patchBay);

    buildPowerPill();

    buildPills();
    buildGridControls();
}

void PlinketAudioProcessorEditor::buildPowerPill()
{
    // The pill shows the effect running, the opposite of the bypass parameter,
    // so no attachment fits it: the timer lights it and a click flips bypass.
    powerPill.colour = palette::accent;
    powerPill.setClickingTogglesState (false);
    powerPill.onClick = [this] { toggleBypass(); };
    mainPanel.addAndMakeVisible (powerPill);
}

void PlinketAudioProcessorEditor::toggleBypass()
{
    // The gesture brackets a single change so the host records one edit; the new value is the
    // opposite of the current one.
    auto& bypass = processorRef.parameterFor (ParameterKey::bypass);
    bypass.beginChangeGesture();
    bypass.setValueNotifyingHost (isToggleOn (bypass.getValue()) ? 0.0f : 1.0f);
    bypass.endChangeGesture();
}

void PlinketAudioProcessorEditor::buildPills()
{
    holdPill.colour = palette::blush;
    holdPill.label = labelOf (ParameterKey::hold);
    attachPill (mainPanel, holdPill, ParameterKey::hold);
    corePill.colour = palette::accent;
    corePill.label = labelOf (ParameterKey::repeatOn);
    attachPill (mainPanel, corePill, ParameterKey::repeatOn);
}

void PlinketAudioProcessorEditor::buildGridControls()
{
    // The order of gridPlaces becomes the order of parameterControls, which layoutGrid indexes
    // directly.
    for (const auto& place : gridPlaces)
    {
        if (place.style == ControlStyle::box)
            addChoiceBox (mainPanel, place.key, palette::accent);
        else
            addKnob (mainPanel, place.key, palette::accent);
    }

    // The longest name gets a smaller font and a box of its own width (see
    // layoutMainPanel), so it stays centred on its knob instead of spilling over.
    controlFor (ParameterKey::declickPunch).name.setFont (juce::FontOptions (7.6f, juce::Font::bold));
}

void PlinketAudioProcessorEditor::wirePresetBar()
{
    presetBar.onBaselineMoved = [this] { refreshKnobReturnValues(); };
    addAndMakeVisible (presetBar);
    presetBar.start();
}

void PlinketAudioProcessorEditor::buildBottomStrip()
{
    // These follow the sixteen grid controls, so layoutBottomStrip finds them at indices 16 and
    // 17.
    for (const auto key : stripKnobs)
        addKnob (*this, key, palette::text);

    attachPill (*this, bypassPill, ParameterKey::bypass);
    addAndMakeVisible (hintPill);
}

void PlinketAudioProcessorEditor::attachPill (juce::Component& parent, juce::Button& pill, ParameterKey key)
{
    parent.addAndMakeVisible (pill);
    // The attachment keeps the pill and its parameter in step both ways; holding it in
    // pillAttachments keeps it alive for the editor's life.
    pillAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.getParameterState(), parameterID (key), pill));
}

PlinketAudioProcessorEditor::ParameterControl& PlinketAudioProcessorEditor::controlFor (ParameterKey key)
{
    // A linear search by key. A key with no control asserts and falls back to the first control,
    // so callers ask only for keys that were added.
    for (auto& control : parameterControls)
        if (control->row.key == key)
            return *control;

    jassertfalse;
    return *parameterControls.front();
}

void PlinketAudioProcessorEditor::restoreSavedSize()
{
    // Read before the limits are set: setResizeLimits squeezes the still empty
    // editor up to the minimum size, and that resize overwrites uiScale.
    const auto savedScale = processorRef.getUiScale();

    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (designAspectRatio);
    setResizeLimits (
        scaledDesignSize (designWidth, windowScale::smallest), scaledDesignSize (designHeight, windowScale::smallest),
        scaledDesignSize (designWidth, windowScale::largest), scaledDesignSize (designHeight, windowScale::largest));

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, getConstrainer());
    addAndMakeVisible (*resizeCorner);
    resizeCorner->setAlwaysOnTop (true);

    setSize (scaledDesignSize (designWidth, savedScale), scaledDesignSize (designHeight, savedScale));
}

PlinketAudioProcessorEditor::ParameterControl&
PlinketAudioProcessorEditor::addKnob (juce::Component& parent, ParameterKey key, juce::Colour fillColour)
{
    // The entry is pushed before addControl, which picks it up as parameterControls.back().
    auto entry = std::make_unique<ParameterControl> (parameterRow (key));
    entry->knob = std::make_unique<InitSlider>();
    auto& knob = *entry->knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    entry->knobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.getParameterState(), parameterID (key), knob);

    parameterControls.push_back (std::move (entry));
    return addControl (parent, key, knob);
}

PlinketAudioProcessorEditor::ParameterControl&
PlinketAudioProcessorEditor::addChoiceBox (juce::Component& parent, ParameterKey key, juce::Colour accentColour)
{
    const auto& row = parameterRow (key);
    auto entry = std::make_unique<ParameterControl> (row);
    entry->box = std::make_unique<InitComboBox>();
    auto& box = *entry->box;
    // Item ids start at 1 because ComboBoxAttachment selects id index + 1 for each choice index.
    box.addItemList (choiceTextsOf (row), 1);
    box.setColour (juce::ComboBox::outlineColourId, accentColour.withAlpha (0.45f));
    box.setColour (juce::ComboBox::arrowColourId, accentColour);
    entry->boxAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processorRef.getParameterState(), parameterID (key), box);

    parameterControls.push_back (std::move (entry));
    return addControl (parent, key, box);
}

// Each control is followed by its name and then its readout among its
// parent's children, which is how tests find a control by its printed name.
PlinketAudioProcessorEditor::ParameterControl&
PlinketAudioProcessorEditor::addControl (juce::Component& parent, ParameterKey key, juce::Component& control)
{
    // Relies on the caller having just pushed the entry for this control.
    auto& entry = *parameterControls.back();
    parent.addAndMakeVisible (control);

    entry.name.setText (labelOf (key), juce::dontSendNotification);
    entry.name.setJustificationType (juce::Justification::centred);
    entry.name.setFont (juce::FontOptions (10.0f, juce::Font::bold));
    parent.addAndMakeVisible (entry.name);

    // Left empty here; updateValueReadouts fills it from the control.
    entry.value.setText ({}, juce::dontSendNotification);
    entry.value.setJustificationType (juce::Justification::centred);
    entry.value.setFont (juce::FontOptions (9.5f, juce::Font::plain));
    entry.value.setColour (juce::Label::textColourId, palette::muted);
    parent.addAndMakeVisible (entry.value);
    return entry;
}

//==============================================================================
void PlinketAudioProcessorEditor::resized()
{
    // With the aspect ratio fixed, width alone gives the scale; the clamp covers hosts that force
    // a size outside the limits, whose margin paint then fills.
    scale = juce::jlimit (windowScale::smallest, windowScale::largest, (float) getWidth() / (float) designWidth);
    processorRef.setUiScale (scale);

    // All bounds from here on are in design units; applyScaleToChildren turns them into window
    // pixels.
    presetBar.setBounds (174, 16, 210, 24);
    layoutMainPanel();
    layoutBottomStrip();

    hintPill.setBounds (59, 234, 440, 24);
    // Keeps the hint above the panels; false means it does not take keyboard focus.
    hintPill.toFront (false);

    applyScaleToChildren();

    // resized can run before restoreSavedSize creates the corner, since setResizeLimits already
    // resizes the editor.
    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);
}

void PlinketAudioProcessorEditor::layoutMainPanel()
{
    mainPanel.setBounds (14, 58, 530, 424);
    powerPill.setBounds (468, 10, 50, 20);
    holdPill.setBounds (412, 10, 50, 20);
    corePill.setBounds (344, 10, 62, 20);
    patchBay.setBounds (14, 32, 72, 76);
    mascot.setBounds (175, 34, 180, 160);

    // Sixteen places in eight columns make two rows. Example: place 10 is column 2, row 1, so its
    // cell starts at x = 10 + 64 × 2 = 138 and y = 204 + 126 = 330.
    layoutGrid (10, 204, 126, 8, 64, 48);

    // Must follow layoutGrid, since it keeps the name's y and height from there and only widens it
    // to 76, centred 38 either side of the knob's centre.
    auto& declickPunch = controlFor (ParameterKey::declickPunch);
    const auto& declickPunchKnob = declickPunch.control();
    declickPunch.name.setBounds (declickPunchKnob.getX() + declickPunchKnob.getWidth() / 2 - 38,
                                 declickPunch.name.getY(), 76, declickPunch.name.getHeight());
}

void PlinketAudioProcessorEditor::layoutGrid (int x0, int y0, int rowStep, int columns, int cellWidth, int knobSize)
{
    for (size_t i = 0; i < gridPlaces.size(); ++i)
    {
        auto& slot = *parameterControls[i];
        const auto cellX = x0 + cellWidth * ((int) i % columns);
        const auto cellY = y0 + rowStep * ((int) i / columns);

        slot.name.setBounds (cellX - 14, cellY, cellWidth + 28, 13);

        const auto isBox = slot.box != nullptr;
        // A box is 74 wide (the cell plus 10, capped at 86) and 22 tall, and is lowered by (48 −
        // 22) / 2 = 13 so its centre matches a knob's centre at cellY + 39.
        const auto width = isBox ? std::min (cellWidth + 10, 86) : knobSize;
        const auto height = isBox ? 22 : knobSize;
        const auto y = isBox ? cellY + (knobSize - 22) / 2 + 15 : cellY + 15;
        slot.control().setBounds (cellX + cellWidth / 2 - width / 2, y, width, height);

        // The readout starts at cellY + 65, two units below a knob's bottom edge at cellY + 63.
        slot.value.setBounds (cellX - 10, cellY + knobSize + 17, cellWidth + 20, 12);
    }
}

void PlinketAudioProcessorEditor::layoutBottomStrip()
{
    constexpr int knobSpacing = 170;
    for (size_t i = 0; i < stripKnobs.size(); ++i)
    {
        auto& strip = *parameterControls[gridPlaces.size() + i];
        // Strip cells start at x 149 and 319; a 21 offset centres the 48-wide knob in its 90-wide
        // labels.
        const auto x = 149 + knobSpacing * (int) i;
        strip.name.setBounds (x, 502, 90, 12);
        strip.control().setBounds (x + 21, 514, 48, 48);
        strip.value.setBounds (x, 562, 90, 12);
    }

    bypassPill.setBounds (440, 525, 84, 26);
}

void PlinketAudioProcessorEditor::applyScaleToChildren()
{
    // Everything is laid out in design units and scaled as a whole; the corner
    // alone stays in window pixels so it is always the same size to grab.
    const auto transform = juce::AffineTransform::scale (scale);
    // Only the current children are covered, which is why resized calls this after every layout.
    for (auto* child : getChildren())
        if (child != resizeCorner.get())
            child->setTransform (transform);
}

//==============================================================================
void PlinketAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A host that forces a size off the design's shape or beyond its limits
    // leaves a margin the scaled design does not reach; the editor is opaque,
    // so that margin must be painted too.
    g.fillAll (backgroundBottom);

    // From here on, painting uses design units, like the children.
    g.addTransform (juce::AffineTransform::scale (scale));
    paintBackground (g);
    paintTitleBlock (g);
    paintBottomStrip (g);
}

void PlinketAudioProcessorEditor::paintBackground (juce::Graphics& g) const
{
    g.setGradientFill (
        juce::ColourGradient (backgroundTop, 0.0f, 0.0f, backgroundBottom, 0.0f, (float) designHeight, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) designWidth, (float) designHeight));

    // A fixed seed keeps the speckles in the same places on every paint and
    // every machine.
    juce::Random speckleRandom (1234);
    const std::array<juce::Colour, 3> speckleColours{ palette::lime, palette::accent, palette::lilac };
    // Seventy speckles, 1.5 to 4 units across with alpha 0.04 to 0.11, so they stay faint.
    for (int i = 0; i < 70; ++i)
    {
        const auto x = speckleRandom.nextFloat() * (float) designWidth;
        const auto y = speckleRandom.nextFloat() * (float) designHeight;
        const auto diameter = speckleRandom.nextFloat() * 2.5f + 1.5f;
        const auto colourIndex = speckleRandom.nextInt (3);
        const auto alpha = speckleRandom.nextFloat() * 0.07f + 0.04f;
        g.setColour (speckleColours[(size_t) colourIndex].withAlpha (alpha));
        g.fillEllipse (x, y, diameter, diameter);
    }
}

void PlinketAudioProcessorEditor::paintTitleBlock (juce::Graphics& g) const
{
    g.setColour (palette::text);
    g.setFont (juce::FontOptions (26.0f, juce::Font::bold));
    g.drawText ("PLINKET", juce::Rectangle<float> (24.0f, 10.0f, 240.0f, 28.0f), juce::Justification::centredLeft,
                true);

    g.setColour (palette::muted);
    g.setFont (juce::FontOptions (9.0f, juce::Font::bold));
    g.drawText ("THE BEAT REPEAT MISCHIEF.", juce::Rectangle<float> (24.0f, 38.0f, 240.0f, 12.0f),
                juce::Justification::centredLeft, true);

    g.setFont (juce::FontOptions (10.0f, juce::Font::bold));
    g.drawText ("ORVANE", juce::Rectangle<float> (238.0f, 20.0f, 296.0f, 14.0f), juce::Justification::centredRight,
                true);
}

void PlinketAudioProcessorEditor::paintBottomStrip (juce::Graphics& g) const
{
    const juce::Rectangle<float> strip (14.0f, 494.0f, 530.0f, 88.0f);
    constexpr float corner = 12.0f;

    g.setColour (palette::panel.withAlpha (0.72f));
    g.fillRoundedRectangle (strip, corner);
    g.setColour (palette::outline.withAlpha (0.8f));
    g.drawRoundedRectangle (strip.reduced (0.5f), corner, 1.0f);
}

//==============================================================================
void PlinketAudioProcessorEditor::timerCallback()
{
    // followBypass runs first so the panel dims on the same tick; fadeHint comes last, so it sees
    // any hint set earlier in this tick.
    followBypass();
    animateMascotAndPatchBay();
    updateValueReadouts();
    presetBar.refreshDisplay();
    showHoverHint();
    fadeHint();
}

void PlinketAudioProcessorEditor::followBypass()
{
    // The bypass parameter is on when the effect is off, hence the negation.
    const auto effectOn = ! isToggleOn (processorRef.getParameterValue (ParameterKey::bypass));
    if (powerPill.getToggleState() != effectOn)
        powerPill.setToggleState (effectOn, juce::dontSendNotification);

    // Dimming the panel dims every control in it; the bottom strip, with the
    // bypass pill, stays bright so the way back is obvious.
    mainPanel.setAlpha (effectOn ? 1.0f : 0.45f);
}

void PlinketAudioProcessorEditor::animateMascotAndPatchBay()
{
    // The mascot is updated first because the patch bay reads the clock and kick that this tick's
    // mascot.follow just produced.
    mascot.follow (processorRef.getTriggerFlash(), processorRef.getTriggerKind(),
                   processorRef.getParameterValue (ParameterKey::amount));
    patchBay.follow (mascot.time, mascot.isKicking(), isToggleOn (processorRef.getParameterValue (ParameterKey::hold)));
}

void PlinketAudioProcessorEditor::fadeHint()
{
    // While ticks remain, alpha rises 0.25 a tick (0 to 1 in four ticks); after that it falls 0.12
    // a tick, from 1 to 0 in nine ticks, about 0.3 seconds at 30 Hz.
    auto step = -0.12f;
    if (hintTicks > 0)
    {
        --hintTicks;
        step = 0.25f;
    }

    const auto current = hintPill.getAlpha();
    const auto next = juce::jlimit (0.0f, 1.0f, current + step);
    // Every step is at least 0.12, so the change drops below the threshold only when clamped at 0
    // or 1, and a steady pill is not re-set each tick.
    if (std::abs (next - current) > 0.004f)
        hintPill.setAlpha (next);

    // A faded-out hint leaves nothing behind to be drawn.
    if (next <= 0.0f && hintPill.hintText.isNotEmpty())
        showHint ({}, 0);
}

// Each readout is computed from its control, not from the parameter, so it
// always says what the control shows.
void PlinketAudioProcessorEditor::updateValueReadouts()
{
    for (auto& entry : parameterControls)
    {
        // Choice boxes show their own item text; knobs are formatted through readout::of from the
        // knob's current value.
        const auto text =
            entry->box != nullptr ? entry->box->getText() : readout::of (entry->row, entry->knob->getValue());
        entry->value.setText (text, juce::dontSendNotification);
    }
}
