#include "editor/PlinketAudioProcessorEditor.h"

#include "editor/Palette.h"
#include "editor/ValueReadouts.h"
#include "processor/PlinketAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double designAspectRatio =
    (double) PlinketAudioProcessorEditor::designWidth / (double) PlinketAudioProcessorEditor::designHeight;

// A choice parameter's own item texts, so the boxes always list what the
// parameter holds.
juce::StringArray choicesOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID)))
        return choice->choices;
    return {};
}

const juce::Colour backgroundTop{ 0xff1a1722 };
const juce::Colour backgroundBottom{ 0xff100e16 };

int scaledDesignSize (int designSize, float scale)
{
    return juce::roundToInt ((float) designSize * scale);
}
} // namespace

PlinketAudioProcessorEditor::PlinketAudioProcessorEditor (PlinketAudioProcessor& owner) :
    juce::AudioProcessorEditor (owner),
    processorRef (owner)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    buildMainPanel();
    buildBottomStrip();
    attachButtonsAndBoxes();
    wirePresetBar();
    installInitMenus();

    updateValueReadouts();
    startTimerHz (30);
    restoreSavedSize();
    installHoverHints();
}

PlinketAudioProcessorEditor::~PlinketAudioProcessorEditor()
{
    stopTimer();
    closeOwnMenusAndDialogs();
    setLookAndFeel (nullptr);
}

void PlinketAudioProcessorEditor::showHint (const juce::String& text, int ticks)
{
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

    holdPill.colour = palette::blush;
    mainPanel.addAndMakeVisible (holdPill);
    corePill.colour = palette::accent;
    corePill.label = "PLINKET";
    mainPanel.addAndMakeVisible (corePill);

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
    if (auto* bypass = processorRef.valueTreeState.getParameter ("bypass"))
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypass->getValue() > 0.5f ? 0.0f : 1.0f);
        bypass->endChangeGesture();
    }
}

void PlinketAudioProcessorEditor::buildGridControls()
{
    auto& state = processorRef.valueTreeState;
    const auto accent = palette::accent;

    addKnob (mainPanel, amountKnob, amountLabels, "AMOUNT", "pk_amount", accent);
    addChoiceBox (mainPanel, rateBox, rateLabels, "RATE", choicesOf (state, "pk_rate"), accent);
    addKnob (mainPanel, repeatsKnob, repeatsLabels, "REPEATS", "pk_repeats", accent);
    addKnob (mainPanel, rollKnob, rollLabels, "ROLL", "pk_roll", accent);
    addKnob (mainPanel, reverseKnob, reverseLabels, "REVERSE", "pk_reverse", accent);
    addKnob (mainPanel, pitchKnob, pitchLabels, "PITCH", "pk_pitch", accent);
    addKnob (mainPanel, seedKnob, seedLabels, "SEED", "pk_seed", accent);
    addKnob (mainPanel, softKnob, softLabels, "DECLICK<>PUNCH", "pk_soft", accent);
    addChoiceBox (mainPanel, patternBox, patternLabels, "PATTERN", choicesOf (state, "pk_pattern"), accent);
    addKnob (mainPanel, glideKnob, glideLabels, "GLIDE", "pk_glide", accent);
    addKnob (mainPanel, tapeKnob, tapeLabels, "TAPE", "pk_tape", accent);
    addKnob (mainPanel, snipKnob, snipLabels, "SNIP", "pk_snip", accent);
    addKnob (mainPanel, fadeKnob, fadeLabels, "FADE", "pk_fade", accent);
    addKnob (mainPanel, filterKnob, filterLabels, "FILTER", "pk_filter", accent);
    addKnob (mainPanel, crushKnob, crushLabels, "CRUSH", "pk_crush", accent);
    addKnob (mainPanel, lengthKnob, lengthLabels, "LENGTH", "pk_length", accent);

    // The longest name gets a smaller font and a box of its own width (see
    // layoutMainPanel), so it stays centred on its knob instead of spilling over.
    softLabels.name.setFont (juce::FontOptions (7.6f, juce::Font::bold));
}

void PlinketAudioProcessorEditor::buildBottomStrip()
{
    addBottomKnob (mixKnob, mixLabels, "MIX", "mix");
    addBottomKnob (gainKnob, gainLabels, "OUT", "gain");
    addAndMakeVisible (bypassPill);
    addAndMakeVisible (hintPill);
}

void PlinketAudioProcessorEditor::attachButtonsAndBoxes()
{
    using APVTS = juce::AudioProcessorValueTreeState;
    auto& state = processorRef.valueTreeState;

    rateAttachment = std::make_unique<APVTS::ComboBoxAttachment> (state, "pk_rate", rateBox);
    patternAttachment = std::make_unique<APVTS::ComboBoxAttachment> (state, "pk_pattern", patternBox);
    holdAttachment = std::make_unique<APVTS::ButtonAttachment> (state, "pk_hold", holdPill);
    coreAttachment = std::make_unique<APVTS::ButtonAttachment> (state, "pk_core", corePill);
    bypassAttachment = std::make_unique<APVTS::ButtonAttachment> (state, "bypass", bypassPill);
}

void PlinketAudioProcessorEditor::restoreSavedSize()
{
    // Read before the limits are set: setResizeLimits squeezes the still empty
    // editor up to the minimum size, and that resize overwrites uiScale.
    const auto savedScale = processorRef.uiScale.load();

    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (designAspectRatio);
    setResizeLimits (scaledDesignSize (designWidth, minimumScale), scaledDesignSize (designHeight, minimumScale),
                     scaledDesignSize (designWidth, maximumScale), scaledDesignSize (designHeight, maximumScale));

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, getConstrainer());
    addAndMakeVisible (*resizeCorner);
    resizeCorner->setAlwaysOnTop (true);

    setSize (scaledDesignSize (designWidth, savedScale), scaledDesignSize (designHeight, savedScale));
}

void PlinketAudioProcessorEditor::addKnob (juce::Component& parent, InitSlider& knob, ControlLabels& labels,
                                           const juce::String& text, const juce::String& parameterID,
                                           juce::Colour fillColour)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    parent.addAndMakeVisible (knob);

    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.valueTreeState, parameterID, knob));

    addLabels (parent, labels, text);
}

void PlinketAudioProcessorEditor::addChoiceBox (juce::Component& parent, InitComboBox& box, ControlLabels& labels,
                                                const juce::String& text, const juce::StringArray& items,
                                                juce::Colour accentColour)
{
    box.addItemList (items, 1);
    box.setColour (juce::ComboBox::outlineColourId, accentColour.withAlpha (0.45f));
    box.setColour (juce::ComboBox::arrowColourId, accentColour);
    parent.addAndMakeVisible (box);

    addLabels (parent, labels, text);
}

void PlinketAudioProcessorEditor::addLabels (juce::Component& parent, ControlLabels& labels, const juce::String& text)
{
    labels.name.setText (text, juce::dontSendNotification);
    labels.name.setJustificationType (juce::Justification::centred);
    labels.name.setFont (juce::FontOptions (10.0f, juce::Font::bold));
    parent.addAndMakeVisible (labels.name);

    labels.value.setText ({}, juce::dontSendNotification);
    labels.value.setJustificationType (juce::Justification::centred);
    labels.value.setFont (juce::FontOptions (9.5f, juce::Font::plain));
    labels.value.setColour (juce::Label::textColourId, palette::muted);
    parent.addAndMakeVisible (labels.value);
}

void PlinketAudioProcessorEditor::addBottomKnob (InitSlider& knob, ControlLabels& labels, const juce::String& text,
                                                 const juce::String& parameterID)
{
    addKnob (*this, knob, labels, text, parameterID, palette::text);
}

//==============================================================================
void PlinketAudioProcessorEditor::resized()
{
    scale = juce::jlimit (minimumScale, maximumScale, (float) getWidth() / (float) designWidth);
    processorRef.uiScale.store (scale);

    presetPill.setBounds (174, 16, 210, 24);
    layoutMainPanel();
    layoutBottomStrip();

    hintPill.setBounds (59, 234, 440, 24);
    hintPill.toFront (false);

    applyScaleToChildren();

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

    const std::array<GridSlot, 16> gridOrder{ {
        { amountKnob, amountLabels },
        { rateBox, rateLabels },
        { lengthKnob, lengthLabels },
        { repeatsKnob, repeatsLabels },
        { rollKnob, rollLabels },
        { reverseKnob, reverseLabels },
        { pitchKnob, pitchLabels },
        { softKnob, softLabels },
        { seedKnob, seedLabels },
        { patternBox, patternLabels },
        { glideKnob, glideLabels },
        { tapeKnob, tapeLabels },
        { snipKnob, snipLabels },
        { fadeKnob, fadeLabels },
        { filterKnob, filterLabels },
        { crushKnob, crushLabels },
    } };
    layoutGrid (gridOrder, 10, 204, 126, 8, 64, 48);

    auto& softName = softLabels.name;
    softName.setBounds (softKnob.getX() + softKnob.getWidth() / 2 - 38, softName.getY(), 76, softName.getHeight());
}

void PlinketAudioProcessorEditor::layoutGrid (std::span<const GridSlot> slots, int x0, int y0, int rowStep, int columns,
                                              int cellWidth, int knobSize)
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& slot = slots[i];
        const auto cellX = x0 + cellWidth * ((int) i % columns);
        const auto cellY = y0 + rowStep * ((int) i / columns);

        slot.labels.name.setBounds (cellX - 14, cellY, cellWidth + 28, 13);

        const auto isBox = dynamic_cast<juce::ComboBox*> (&slot.control) != nullptr;
        const auto width = isBox ? std::min (cellWidth + 10, 86) : knobSize;
        const auto height = isBox ? 22 : knobSize;
        const auto y = isBox ? cellY + (knobSize - 22) / 2 + 15 : cellY + 15;
        slot.control.setBounds (cellX + cellWidth / 2 - width / 2, y, width, height);

        slot.labels.value.setBounds (cellX - 10, cellY + knobSize + 17, cellWidth + 20, 12);
    }
}

void PlinketAudioProcessorEditor::layoutBottomStrip()
{
    mixLabels.name.setBounds (149, 502, 90, 12);
    mixKnob.setBounds (170, 514, 48, 48);
    mixLabels.value.setBounds (149, 562, 90, 12);

    gainLabels.name.setBounds (319, 502, 90, 12);
    gainKnob.setBounds (340, 514, 48, 48);
    gainLabels.value.setBounds (319, 562, 90, 12);

    bypassPill.setBounds (440, 525, 84, 26);
}

void PlinketAudioProcessorEditor::applyScaleToChildren()
{
    // Everything is laid out in design units and scaled as a whole; the corner
    // alone stays in window pixels so it is always the same size to grab.
    const auto transform = juce::AffineTransform::scale (scale);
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
    followBypass();
    animateMascot();
    animatePatchBay();
    updateValueReadouts();
    refreshPresetDisplay();
    showHoverHint();
    fadeHint();
}

void PlinketAudioProcessorEditor::followBypass()
{
    const auto effectOn = processorRef.bypassParam->load() < 0.5f;
    if (powerPill.getToggleState() != effectOn)
        powerPill.setToggleState (effectOn, juce::dontSendNotification);

    // Dimming the panel dims every control in it; the bottom strip, with the
    // bypass pill, stays bright so the way back is obvious.
    mainPanel.setAlpha (effectOn ? 1.0f : 0.45f);
}

void PlinketAudioProcessorEditor::animateMascot()
{
    mascot.time += 1.0 / 30.0;

    const auto flash = processorRef.triggerFlash.load();
    const auto kind = choiceFromIndex<EventKind> ((int) processorRef.triggerKind.load());
    mascot.mode = indexOf (kind);
    mascot.amount = processorRef.amountParam->load();

    // The engine sets its flash to 1 at every repeat and lets it decay, so a
    // clear rise between two ticks means a new trigger.
    if (flash > prevTriggerFlash + 0.25f)
        mascot.kick = (mascot.amount * 16.0f + 5.0f) * (animRandom.nextBool() ? 1.0f : -1.0f);
    prevTriggerFlash = flash;

    mascot.level += (flash - mascot.level) * 0.4f;
    mascot.kick *= 0.72f;

    if (kind == EventKind::reversedRepeat)
        mascot.spin += 0.55f;
    else
        mascot.spin *= 0.85f;

    const auto leanTarget = kind == EventKind::pitchedRepeat ? 0.55f : 0.0f;
    mascot.lean += (leanTarget - mascot.lean) * 0.35f;

    if (mascot.blink <= 0.0f && animRandom.nextFloat() < 0.012f)
        mascot.blink = 1.0f;
    mascot.blink = std::max (mascot.blink - 0.18f, 0.0f);

    mascot.repaint();
}

void PlinketAudioProcessorEditor::animatePatchBay()
{
    patchBay.time = mascot.time;

    if (std::abs (mascot.kick) > 3.5f)
        patchBay.pulse = 1.0f;
    patchBay.pulse *= 0.82f;

    const auto holdTarget = processorRef.holdParam->load() > 0.5f ? 1.0f : 0.0f;
    patchBay.holdGlow += (holdTarget - patchBay.holdGlow) * 0.18f;

    patchBay.repaint();
}

void PlinketAudioProcessorEditor::fadeHint()
{
    auto step = -0.12f;
    if (hintTicks > 0)
    {
        --hintTicks;
        step = 0.25f;
    }

    const auto current = hintPill.getAlpha();
    const auto next = juce::jlimit (0.0f, 1.0f, current + step);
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
    const auto show = [] (ControlLabels& labels, const juce::String& text)
    { labels.value.setText (text, juce::dontSendNotification); };

    show (amountLabels, readout::percent (amountKnob.getValue()));
    show (repeatsLabels, readout::wholeNumber (repeatsKnob.getValue()));
    show (rollLabels, readout::roll (rollKnob.getValue()));
    show (reverseLabels, readout::percent (reverseKnob.getValue()));
    show (pitchLabels, readout::pitch (pitchKnob.getValue()));
    show (seedLabels, readout::wholeNumber (seedKnob.getValue()));
    show (softLabels, readout::declickPunch (softKnob.getValue()));
    show (rateLabels, rateBox.getText());
    show (patternLabels, patternBox.getText());
    show (glideLabels, readout::glide (glideKnob.getValue()));
    show (tapeLabels, readout::percent (tapeKnob.getValue()));
    show (snipLabels, readout::percent (snipKnob.getValue()));
    show (fadeLabels, readout::fade (fadeKnob.getValue()));
    show (filterLabels, readout::filter (filterKnob.getValue()));
    show (crushLabels, readout::percent (crushKnob.getValue()));
    show (lengthLabels, readout::length (lengthKnob.getValue()));
    show (mixLabels, readout::percent (mixKnob.getValue()));
    show (gainLabels, readout::decibels (gainKnob.getValue()));
}
