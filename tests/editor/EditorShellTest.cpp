/*
 * Tests the plugin editor's outer shell. It checks that the editor opens at the saved UI scale and
 * writes each resize back to the processor within the scale limits, that every knob, choice box
 * and pill stays attached to its parameter in both directions, and that bypass dims only the main
 * panel. It also covers the timer-driven animation of the mascot, patch bay and hint pill, and
 * that painting is repeatable. The fixture builds a processor and opens its editor, then caches
 * the panel and the children it animates. Time only moves when a test calls tick(), which runs the
 * editor's timer callback once, so each animation step is exact per call.
 */
#include "EditorTestHelpers.h"

#include "editor/BypassPill.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/JitterMascot.h"
#include "editor/OnPill.h"
#include "editor/PatchBay.h"
#include "editor/PlinketAudioProcessorEditor.h"
#include "editor/SectionPanel.h"
#include "editor/ValueReadouts.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/ParameterAccess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using plinket::test::findChild;
using plinket::test::findNamedControl;
using plinket::test::NamedControl;
using plinket::test::parameterValue;
using plinket::test::setParameter;

namespace
{
// Components keep their alpha in steps of 1/255.
constexpr float alphaStep = 1.0f / 255.0f;

class EditorShellTest : public ::testing::Test
{
protected:
    // Every test starts with an open editor; EditorOpening overrides this so it can store a scale
    // first.
    void SetUp() override { openEditor(); }

    // ASSERT_ inside this void helper only returns from the helper, so callers that open again
    // wrap it in ASSERT_NO_FATAL_FAILURE. findChild searches direct children only, so the mascot,
    // patch bay and power pill must sit directly on the panel, and the hint pill directly on the
    // editor.
    void openEditor()
    {
        editor.reset (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        mainPanel = findChild<SectionPanel> (*editor);
        ASSERT_NE (mainPanel, nullptr);
        mascot = findChild<JitterMascot> (*mainPanel);
        patchBay = findChild<PatchBay> (*mainPanel);
        powerPill = findChild<OnPill> (*mainPanel);
        hintPill = findChild<HintPill> (*editor);
        ASSERT_NE (mascot, nullptr);
        ASSERT_NE (patchBay, nullptr);
        ASSERT_NE (powerPill, nullptr);
        ASSERT_NE (hintPill, nullptr);
    }

    // One tick of the editor's 30 Hz timer, without waiting for it.
    void tick() { dynamic_cast<juce::Timer&> (*editor).timerCallback(); }

    // Looks on the main panel first, then on the editor itself. That covers controls placed on the
    // editor rather than the panel, such as MIX, which the bypass test expects to stay at full
    // alpha while the panel dims.
    NamedControl control (const juce::String& name)
    {
        auto found = findNamedControl (*mainPanel, name);
        return found.control != nullptr ? found : findNamedControl (*editor, name);
    }

    HoldPill* holdPillLabelled (const juce::String& label)
    {
        // Returns null when no HoldPill on the panel carries the label.
        return findChild<HoldPill> (*mainPanel, [&] (HoldPill& pill) { return pill.label == label; });
    }

    juce::RangedAudioParameter& parameter (ParameterKey key)
    {
        // Looks the parameter up in the processor's state by the key's ID, and puts the key in any
        // failure message.
        auto* found = processor.getParameterState().getParameter (parameterID (key));
        EXPECT_NE (found, nullptr) << key;
        return *found;
    }

    // Declared before the editor, so members are destroyed editor first and the editor never
    // outlives its processor.
    PlinketAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Non-owning pointers into the editor's component tree; they are only valid for the editor
    // that openEditor last found them in.
    SectionPanel* mainPanel = nullptr;
    JitterMascot* mascot = nullptr;
    PatchBay* patchBay = nullptr;
    OnPill* powerPill = nullptr;
    HintPill* hintPill = nullptr;
};

//==============================================================================
struct OpeningCase
{
    // The scale stored before opening and the window size the editor must then take.
    float savedScale;
    int width, height;
};

class EditorOpening : public EditorShellTest, public ::testing::WithParamInterface<OpeningCase>
{
protected:
    // Left empty so the test can call setUiScale before any editor exists.
    void SetUp() override {}
};

TEST_P (EditorOpening, OpensAtTheSavedScaleAndStoresTheScaleOfItsWidth)
{
    const auto [savedScale, width, height] = GetParam();
    processor.setUiScale (savedScale);
    ASSERT_NO_FATAL_FAILURE (openEditor());

    EXPECT_EQ (editor->getWidth(), width);
    EXPECT_EQ (editor->getHeight(), height);
    // The stored scale follows the window width, so it never keeps the
    // minimum-size value that setting the limits passes through.
    EXPECT_FLOAT_EQ (processor.getUiScale(), (float) width / 558.0f);
    // The panel keeps its design layout and is scaled as a whole by an affine transform that
    // matches the window width.
    EXPECT_EQ (mainPanel->getTransform(), juce::AffineTransform::scale ((float) width / 558.0f));
}

// Each size is the 558 x 596 design size times the scale, rounded: 1.3 gives 725.4 x 774.8, so 725
// x 775, and 0.6 gives 334.8 x 357.6, so 335 x 358.
INSTANTIATE_TEST_SUITE_P (SavedScales, EditorOpening,
                          ::testing::Values (OpeningCase{ 1.0f, 558, 596 }, OpeningCase{ 1.3f, 725, 775 },
                                             OpeningCase{ 0.6f, 335, 358 }, OpeningCase{ 0.85f, 474, 507 }));

TEST_F (EditorShellTest, EveryResizeWritesTheScaleBackAndTheNextEditorOpensThere)
{
    // 700 / 558 ≈ 1.2545 is stored at once, with no tick needed.
    editor->setSize (700, 748);
    EXPECT_FLOAT_EQ (processor.getUiScale(), 700.0f / 558.0f);

    // The old editor is gone before the new one opens, so the new size can only come from the
    // stored scale.
    editor.reset();
    ASSERT_NO_FATAL_FAILURE (openEditor());
    EXPECT_EQ (editor->getWidth(), 700);
    EXPECT_EQ (editor->getHeight(), 748);
}

TEST_F (EditorShellTest, ScaleClampsToItsLimitsWhateverTheWidth)
{
    editor->setSize (300, 320);
    EXPECT_FLOAT_EQ (processor.getUiScale(), 0.6f);
    EXPECT_EQ (mainPanel->getTransform(), juce::AffineTransform::scale (0.6f));

    editor->setSize (800, 855);
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.3f);
    EXPECT_EQ (mainPanel->getTransform(), juce::AffineTransform::scale (1.3f));
}

TEST_F (EditorShellTest, ConstrainedResizesKeepTheAspectRatioWithinTheLimits)
{
    // 725 x 775 is not quite the design's shape, so the largest window is a
    // pixel shorter.
    editor->setBoundsConstrained ({ 0, 0, 2000, 2000 });
    // 725 × 596 / 558 ≈ 774.4, so the constrainer settles on 774 rather than the 775 that opening
    // at 1.3 gives.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 725, 774));
    EXPECT_FLOAT_EQ (processor.getUiScale(), 725.0f / 558.0f);

    editor->setBoundsConstrained ({ 0, 0, 100, 100 });
    // Anything under the minimum is raised to the smallest allowed window, the same 335 x 358 that
    // a scale of 0.6 opens at.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 335, 358));

    editor->setBoundsConstrained ({ 0, 0, 600, 900 });
    // A tall request still ends near the design ratio; 0.003 allows a pixel of rounding.
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 558.0 / 596.0, 0.003);
    EXPECT_TRUE (editor->isResizable());
}

//==============================================================================
// Every parameter but the toggles has a knob or a choice box, found by its label.
std::vector<ParameterKey> keysWithControls()
{
    std::vector<ParameterKey> keys;
    // Toggles are left out because they are pills, not labelled knobs or boxes.
    for (const auto& row : parameterTable)
        if (row.kind != ParameterKind::toggle)
            keys.push_back (row.key);
    return keys;
}

std::string caseNameOf (const ::testing::TestParamInfo<ParameterKey>& info)
{
    // The parameter's ID names each generated case.
    return std::string (parameterRow (info.param).id);
}

// A value in the parameter's own units, neither its default nor the start of its range.
float valueAwayFromDefault (const ParameterRow& row)
{
    // Maps a share of the range linearly into the parameter's units, rounding for steps of 1 or
    // more. For example, with range 0..10 and step 1, at(0.7) is 7.
    const auto at = [&row] (float share)
    {
        const auto value = row.minimum + share * (row.maximum - row.minimum);
        return row.step >= 1.0f ? std::round (value) : value;
    };
    // If 0.7 of the range lands exactly on the default, 0.3 of the range is used instead; in the
    // example above, a default of 7 gives 3.
    return juce::exactlyEqual (at (0.7f), row.defaultValue) ? at (0.3f) : at (0.7f);
}

class EditorControlAttachment : public EditorShellTest, public ::testing::WithParamInterface<ParameterKey>
{
};

TEST_P (EditorControlAttachment, ControlAndParameterFollowEachOther)
{
    const auto& row = parameterRow (GetParam());
    auto* shown = control (toJuceString (row.label)).control;
    ASSERT_NE (shown, nullptr) << row.label;

    const auto value = valueAwayFromDefault (row);
    // The parameter is set first, to check that the control follows it; then the control is moved,
    // to check that the parameter follows it.
    setParameter (processor, row.key, value);
    const auto range = parameter (row.key).getNormalisableRange();
    if (auto* knob = dynamic_cast<juce::Slider*> (shown))
    {
        EXPECT_NEAR (knob->getValue(), value, 1.0e-4);
        knob->setValue (range.start, juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (shown))
    {
        // A choice parameter's value is its item index.
        EXPECT_EQ (box->getSelectedItemIndex(), (int) value);
        box->setSelectedItemIndex (0, juce::sendNotificationSync);
    }
    else
    {
        FAIL() << row.label << " is neither a knob nor a choice box";
    }
    // parameterValue reads plain units, so it is compared with the range start, not with 0
    // normalised.
    EXPECT_NEAR (parameterValue (processor, row.key), range.start, 1.0e-4);
}

TEST_P (EditorControlAttachment, ReadoutShowsTheValueInWordsAfterOneTick)
{
    const auto& row = parameterRow (GetParam());
    const auto value = valueAwayFromDefault (row);
    setParameter (processor, row.key, value);
    // Readouts are refreshed by the timer, so nothing is checked until one tick has run.
    tick();

    const auto found = control (toJuceString (row.label));
    ASSERT_NE (found.value, nullptr) << row.label;
    // readout::of formats the same row and value, so the label and the formatter must agree.
    EXPECT_EQ (found.value->getText(), readout::of (row, value)) << row.label << " at " << value;
}

INSTANTIATE_TEST_SUITE_P (EveryControl, EditorControlAttachment, ::testing::ValuesIn (keysWithControls()), caseNameOf);

TEST_F (EditorShellTest, ChoiceBoxesListTheChoicesAndFollowTheirParameters)
{
    auto* rateBox = dynamic_cast<juce::ComboBox*> (control ("RATE").control);
    auto* patternBox = dynamic_cast<juce::ComboBox*> (control ("PATTERN").control);
    ASSERT_NE (rateBox, nullptr);
    ASSERT_NE (patternBox, nullptr);

    // RATE has 7 choices; item IDs run one above the index, so index 6 has ID 7.
    ASSERT_EQ (rateBox->getNumItems(), 7);
    EXPECT_EQ (rateBox->getItemText (0), "1/4");
    EXPECT_EQ (rateBox->getItemText (6), "FREE");
    EXPECT_EQ (rateBox->getItemId (6), 7);
    ASSERT_EQ (patternBox->getNumItems(), 6);
    EXPECT_EQ (patternBox->getItemText (2), "EVERY 2 BARS");
    // Before any change, the box already shows the parameter's default, 1/8.
    EXPECT_EQ (rateBox->getText(), "1/8");

    setParameter (processor, ParameterKey::rate, 6.0f);
    EXPECT_EQ (rateBox->getText(), "FREE");
    // ID 5 is index 4, which becomes the parameter value 4.
    patternBox->setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, ParameterKey::pattern), 4.0f);
}

TEST_F (EditorShellTest, HoldCoreAndBypassPillsFollowTheirParameters)
{
    auto* holdPill = holdPillLabelled ("HOLD");
    auto* corePill = holdPillLabelled ("PLINKET");
    auto* bypassPill = findChild<BypassPill> (*editor);
    ASSERT_NE (holdPill, nullptr);
    ASSERT_NE (corePill, nullptr);
    ASSERT_NE (bypassPill, nullptr);
    EXPECT_EQ (holdPill->colour, juce::Colour (0xffff7ad1));
    EXPECT_EQ (corePill->colour, juce::Colour (0xffff2ea6));

    EXPECT_FALSE (holdPill->getToggleState());
    // The PLINKET pill drives repeatOn, which starts on; HOLD starts off.
    EXPECT_TRUE (corePill->getToggleState());
    setParameter (processor, ParameterKey::hold, 1.0f);
    EXPECT_TRUE (holdPill->getToggleState());

    corePill->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, ParameterKey::repeatOn), 0.0f);
    bypassPill->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, ParameterKey::bypass), 1.0f);
}

// Counts the gestures and values a host would see.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    // Records each value the parameter reports to its listeners, in order.
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    // Counts gesture starts and ends separately, so an unmatched begin shows up as a mismatch.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    std::vector<float> values;
    int begins = 0, ends = 0;
};

TEST_F (EditorShellTest, BypassUnlightsThePowerPillAndDimsOnlyThePanel)
{
    // The power pill and panel alpha only update on a tick.
    tick();
    EXPECT_TRUE (powerPill->getToggleState());
    EXPECT_FLOAT_EQ (mainPanel->getAlpha(), 1.0f);

    setParameter (processor, ParameterKey::bypass, 1.0f);
    tick();
    EXPECT_FALSE (powerPill->getToggleState());
    // Alpha is stored in steps of 1/255, so 0.45 is matched to within one step.
    EXPECT_NEAR (mainPanel->getAlpha(), 0.45f, alphaStep);
    // The bypass pill sits on the editor and MIX is found there too, so neither is dimmed with the
    // panel.
    EXPECT_FLOAT_EQ (findChild<BypassPill> (*editor)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (control ("MIX").control->getAlpha(), 1.0f);
}

TEST_F (EditorShellTest, PowerPillClickFlipsBypassAsOneGesture)
{
    setParameter (processor, ParameterKey::bypass, 1.0f);
    tick();

    GestureRecorder recorder;
    parameter (ParameterKey::bypass).addListener (&recorder);
    powerPill->triggerClick();
    // Runs any calls the click posted before the parameter is checked; the test fails if running
    // them fails.
    ASSERT_TRUE (plinket::test::runPostedCalls());
    parameter (ParameterKey::bypass).removeListener (&recorder);

    EXPECT_EQ (parameterValue (processor, ParameterKey::bypass), 0.0f);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    // One value inside one begin and end pair: the click is a single change, not a toggle through
    // intermediate values.
    EXPECT_EQ (recorder.values, std::vector<float>{ 0.0f });

    tick();
    EXPECT_TRUE (powerPill->getToggleState());
    EXPECT_FLOAT_EQ (mainPanel->getAlpha(), 1.0f);
}

//==============================================================================
// The editor's timer animates from what the processor's latest block left.
TEST_F (EditorShellTest, ARepeatHeardInTheAudioKicksTheMascot)
{
    setParameter (processor, ParameterKey::amount, 1.0f);
    setParameter (processor, ParameterKey::hold, 1.0f);
    // The processor must be prepared before blocks are processed; here that is 48 kHz with
    // 512-sample blocks.
    processor.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    // Feeds at most 200 blocks, about 2.1 s at 48 kHz, of a half-amplitude sine at 0.05 rad per
    // sample. The phase runs on across blocks through i * 512 + k, and the loop stops as soon as
    // the trigger flash reaches 0.9.
    for (int i = 0; i < 200 && processor.getTriggerFlash() < 0.9f; ++i)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < block.getNumSamples(); ++k)
                block.setSample (channel, k, std::sin (0.05f * (float) (i * 512 + k)) * 0.5f);
        processor.processBlock (block, midi);
    }
    ASSERT_GE (processor.getTriggerFlash(), 0.9f);

    // One tick copies the processor's latest trigger state into the mascot and patch bay.
    tick();
    EXPECT_NE (mascot->kick, 0.0f);
    EXPECT_GT (mascot->level, 0.3f);
    EXPECT_EQ (mascot->mode, processor.getTriggerKind());
    EXPECT_FLOAT_EQ (mascot->amount, 1.0f);
    // The patch bay sways with the kick, on the mascot's clock.
    EXPECT_GT (patchBay->pulse, 0.0f);
    EXPECT_EQ (patchBay->time, mascot->time);
}

TEST_F (EditorShellTest, HoldPlugsTheCableInGradually)
{
    setParameter (processor, ParameterKey::hold, 1.0f);
    tick();
    // The glow moves 0.18 of the way toward 1 each tick while held: 0 gives 0.18, then 0.18 + 0.82
    // × 0.18 = 0.3276.
    EXPECT_NEAR (patchBay->holdGlow, 0.18f, 1.0e-6);
    tick();
    EXPECT_NEAR (patchBay->holdGlow, 0.18f + 0.82f * 0.18f, 1.0e-6);

    setParameter (processor, ParameterKey::hold, 0.0f);
    tick();
    // After release it shrinks by a factor of 0.82 each tick: 0.3276 × 0.82 ≈ 0.2686.
    EXPECT_NEAR (patchBay->holdGlow, (0.18f + 0.82f * 0.18f) * 0.82f, 1.0e-6);
}

TEST_F (EditorShellTest, BlinksCloseAndReopenWithinAFewTicks)
{
    // A blink starts at random about once every three seconds; over a long
    // run one must come, and each one falls back to 0 by 0.18 per tick.
    float highest = 0.0f;
    // 3000 ticks are 100 s of timer time at 30 Hz.
    for (int i = 0; i < 3000; ++i)
    {
        tick();
        highest = std::max (highest, mascot->blink);
        ASSERT_GE (mascot->blink, 0.0f);
    }
    // The highest value seen after any tick is 0.82, one 0.18 step below 1.
    EXPECT_NEAR (highest, 0.82f, 1.0e-6);
}

TEST_F (EditorShellTest, HintStaysInvisibleUntilOneIsShownAndThenFades)
{
    for (int i = 0; i < 10; ++i)
        tick();
    // Alpha is exactly 0 with no hint shown, so the pill is fully invisible.
    EXPECT_EQ (hintPill->getAlpha(), 0.0f);
    EXPECT_TRUE (hintPill->hintText.isEmpty());

    dynamic_cast<PlinketAudioProcessorEditor&> (*editor).showHint ("TRY HOLD", 2);
    EXPECT_EQ (hintPill->hintText, "TRY HOLD");
    // The pill fades in by 0.25 per tick to 0.5, then fades out by 0.12 per tick: 0.38, 0.26,
    // 0.14, 0.02, then clamped at 0.
    const float expected[]{ 0.25f, 0.5f, 0.38f, 0.26f, 0.14f, 0.02f, 0.0f, 0.0f };
    for (const auto alpha : expected)
    {
        tick();
        EXPECT_NEAR (hintPill->getAlpha(), alpha, 1.0e-2);
    }
}

//==============================================================================
TEST_F (EditorShellTest, ReadoutsAreFilledBeforeTheFirstTick)
{
    // No tick runs in this test, so the editor must fill every readout from the parameter defaults
    // when it is built.
    const std::pair<const char*, const char*> defaults[]{
        { "AMOUNT", "50 %" },  { "RATE", "1/8" },   { "REPEATS", "4" }, { "ROLL", "OFF" },
        { "REVERSE", "25 %" }, { "PITCH", "0 st" }, { "SEED", "42" },   { "DECLICK<>PUNCH", "OFF" },
        { "PATTERN", "DICE" }, { "GLIDE", "OFF" },  { "TAPE", "0 %" },  { "SNIP", "0 %" },
        { "FADE", "OFF" },     { "FILTER", "OFF" }, { "CRUSH", "0 %" }, { "LENGTH", "AUTO" },
        { "MIX", "100 %" },    { "OUT", "0.0 dB" },
    };
    for (const auto& [name, text] : defaults)
    {
        const auto found = control (name);
        ASSERT_NE (found.value, nullptr) << name;
        EXPECT_EQ (found.value->getText(), juce::String (text)) << name;
    }
}

//==============================================================================
TEST_F (EditorShellTest, BackgroundAndTitleDrawTheSameOnEveryPaint)
{
    mascot->amount = 0.0f; // the mascot's own jitter is meant to differ per paint
    // Two renders of the same state must match pixel for pixel.
    const auto first = plinket::test::renderComponent (*editor);
    const auto second = plinket::test::renderComponent (*editor);
    EXPECT_TRUE (plinket::test::imagesEqual (first, second));

    // Top-left corner: the start of the background gradient, no speckle there.
    EXPECT_TRUE (plinket::test::isNear (first.getPixelAt (1, 1), juce::Colour (0xff1a1722), 3));
}

TEST_F (EditorShellTest, ForcedSizeBeyondTheLimitsLeavesNoUnpaintedMargin)
{
    // 800 x 900 is beyond the 1.3 limit of 725 x 775, so the panel covers only part of the window.
    editor->setSize (800, 900);
    const auto image = plinket::test::renderComponent (*editor);
    // Both the bottom-right and top-right corners must still show the dark background fill.
    EXPECT_TRUE (plinket::test::isNear (image.getPixelAt (790, 890), juce::Colour (0xff100e16), 3));
    EXPECT_TRUE (plinket::test::isNear (image.getPixelAt (790, 10), juce::Colour (0xff100e16), 3));
}
} // namespace
