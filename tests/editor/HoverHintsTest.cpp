/*
 * Tests hover hints with the editor in a real desktop window, sending pointer events through that
 * window's peer the way the system would. Each control, pill, cable and the resize corner must
 * show its own hint one tick after the pointer rests on it. The pill then fades in fully and fades
 * out when the pointer leaves. Moving between controls swaps the text without a fade, dragging a
 * knob puts its live readout in the hint, and the pill never takes clicks. Without a display the
 * fixture skips. One test checks the hint texts themselves, and another writes PNG screenshots of
 * the longest hint.
 */
#include "EditorTestHelpers.h"

#include "editor/BypassPill.h"
#include "editor/ControlHints.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/OnPill.h"
#include "editor/PatchBay.h"
#include "editor/PlinketAudioProcessorEditor.h"
#include "editor/PresetBar.h"
#include "editor/SectionPanel.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/ParameterAccess.h"
#include "support/TestEnvironment.h"
#include "support/XErrorsIgnored.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using plinket::test::findChild;
using plinket::test::findNamedControl;

namespace
{
// Where the hint's text goes inside the pill: the pill's width less its margins.
constexpr float hintTextWidth = 440.0f - 24.0f;

juce::Font hintFont()
{
    // The font the width checks measure with: 11 point, bold and italic.
    return juce::Font (juce::FontOptions (11.0f, juce::Font::bold | juce::Font::italic));
}

float widthOf (const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (hintFont(), text);
}

// Screenshots go beside the test programs' folder, in the build folder.
juce::File screenshotFolder()
{
    // Two folders up from the test executable.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

// The editor in a window of its own, with mouse events delivered through that
// window the way the system delivers the user's.
class HoverHintsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "hover hints need a window: run under xvfb-run";

        // Static, so it is built on the first SetUp and stays for the rest of the run.
        static const plinket::test::ScopedXErrorsIgnored xErrorsIgnored;

        editor.reset (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        // A desktop window gives the editor a peer, which mouseEvent needs in order to deliver
        // events.
        editor->addToDesktop (0);
        editor->setVisible (true);

        mainPanel = findChild<SectionPanel> (*editor);
        hintPill = findChild<HintPill> (*editor);
        ASSERT_NE (mainPanel, nullptr);
        ASSERT_NE (hintPill, nullptr);
    }

    void TearDown() override
    {
        // The window is taken down before the editor is destroyed.
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
    }

    void tick() { dynamic_cast<juce::Timer&> (*editor).timerCallback(); }

    void mouseEvent (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // The editor is the window's top-level component, so positions in editor space are the
        // peer's own coordinates.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // Positions are in the control's own units; the editor may be scaled.
    juce::Point<float> inEditor (juce::Component& control, juce::Point<float> position)
    {
        // Maps through any scale transform on the way up to the editor.
        return editor->getLocalPoint (&control, position);
    }

    void moveTo (juce::Component& control, juce::Point<float> position)
    {
        // No modifiers means the pointer moves with no button held.
        mouseEvent (inEditor (control, position), {});
    }

    void moveToCentre (juce::Component& control) { moveTo (control, control.getLocalBounds().getCentre().toFloat()); }

    // The title block is painted by the editor itself and is no control.
    void moveAway() { mouseEvent ({ 60.0f, 20.0f }, {}); }

    juce::Component& named (const juce::String& name)
    {
        // Searches the panel first, then the editor, as the shell tests do.
        auto found = findNamedControl (*mainPanel, name);
        if (found.control == nullptr)
            found = findNamedControl (*editor, name);
        EXPECT_NE (found.control, nullptr) << name;
        // Falls back to the editor so the caller still gets a reference after the failure is
        // recorded.
        return found.control != nullptr ? *found.control : *editor;
    }

    juce::Label& valueLabelOf (const juce::String& name) { return *findNamedControl (*mainPanel, name).value; }

    HoldPill& holdPillLabelled (const juce::String& label)
    {
        return *findChild<HoldPill> (*mainPanel, [&] (HoldPill& pill) { return pill.label == label; });
    }

    // Hovers the point, checks that the next tick shows the hint and raises
    // the pill, then leaves and checks that the hint fades out.
    void expectHint (juce::Component& control, juce::Point<float> position, ControlHintKey key)
    {
        SCOPED_TRACE (hintFor (key).toStdString());
        moveTo (control, position);
        tick();
        EXPECT_EQ (hintPill->hintText, hintFor (key));
        // One tick raises the pill to 0.25, above 0.2.
        EXPECT_GT (hintPill->getAlpha(), 0.2f);

        // Four more ticks bring it to 1.
        for (int i = 0; i < 4; ++i)
            tick();
        EXPECT_EQ (hintPill->getAlpha(), 1.0f);

        moveAway();
        // At 0.12 per tick, a fade from 1 takes 9 ticks, so 11 ticks leave it at 0.
        tick();
        EXPECT_LT (hintPill->getAlpha(), 1.0f);
        for (int i = 0; i < 10; ++i)
            tick();
        EXPECT_EQ (hintPill->getAlpha(), 0.0f);
    }

    PlinketAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    SectionPanel* mainPanel = nullptr;
    HintPill* hintPill = nullptr;
};

struct NamedHint
{
    const char* name;
    ParameterKey key;
};

using enum ParameterKey;

// The label printed above each control, and the parameter whose hint it shows.
const NamedHint namedControls[]{
    { "AMOUNT", amount }, { "RATE", rate },       { "LENGTH", length }, { "REPEATS", repeats },
    { "ROLL", roll },     { "REVERSE", reverse }, { "PITCH", pitch },   { "DECLICK<>PUNCH", declickPunch },
    { "SEED", seed },     { "PATTERN", pattern }, { "GLIDE", glide },   { "TAPE", tape },
    { "SNIP", snip },     { "FADE", fade },       { "FILTER", filter }, { "CRUSH", crush },
    { "MIX", mix },       { "OUT", gain },
};
} // namespace

TEST_F (HoverHintsTest, EveryControlShowsItsOwnHintWhileThePointerRestsOnIt)
{
    // Each labelled knob and choice box is hovered at its centre.
    for (const auto& [name, key] : namedControls)
    {
        auto& control = named (name);
        expectHint (control, control.getLocalBounds().getCentre().toFloat(), key);
    }

    const auto centreOf = [] (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); };
    auto& hold = holdPillLabelled ("HOLD");
    auto& repeatSwitch = holdPillLabelled ("PLINKET");
    auto& power = *findChild<OnPill> (*mainPanel);
    auto& bypass = *findChild<BypassPill> (*editor);
    expectHint (hold, centreOf (hold), ParameterKey::hold);
    expectHint (repeatSwitch, centreOf (repeatSwitch), ParameterKey::repeatOn);
    // The power pill, preset buttons, patch bay and resize corner belong to no parameter, so they
    // use FixedControl keys.
    expectHint (power, centreOf (power), FixedControl::powerPill);
    expectHint (bypass, centreOf (bypass), ParameterKey::bypass);

    auto& pill = *findChild<PresetPill> (*findChild<PresetBar> (*editor));
    // Inside one preset pill, the left end, the centre and the right end each give a different
    // hint.
    expectHint (pill, { 5.0f, 12.0f }, FixedControl::previousPreset);
    expectHint (pill, centreOf (pill), FixedControl::presetMenu);
    expectHint (pill, { (float) pill.getWidth() - 5.0f, 12.0f }, FixedControl::nextPreset);

    // Only the cables take the pointer, at the places they were last painted.
    auto& patchBay = *findChild<PatchBay> (*mainPanel);
    // The render fills cablePoints.
    plinket::test::renderComponent (*editor);
    ASSERT_FALSE (patchBay.cablePoints[0].empty());
    // Hovers the middle point of the first cable.
    expectHint (patchBay, patchBay.cablePoints[0][patchBay.cablePoints[0].size() / 2], FixedControl::patchBay);

    auto& corner = *findChild<juce::ResizableCornerComponent> (*editor);
    expectHint (corner, { 12.0f, 12.0f }, FixedControl::resizeCorner);
}

TEST_F (HoverHintsTest, MovingToAnotherControlReplacesTheHintWithoutFadingOut)
{
    moveToCentre (named ("ROLL"));
    // Five ticks bring the ROLL hint to full alpha before the pointer moves on.
    for (int i = 0; i < 5; ++i)
        tick();

    moveToCentre (named ("GLIDE"));
    tick();
    // One tick later the text has changed and the alpha never dropped.
    EXPECT_EQ (hintPill->hintText, hintFor (glide));
    EXPECT_EQ (hintPill->getAlpha(), 1.0f);
}

TEST_F (HoverHintsTest, DraggingAKnobShowsItsLiveReadoutInTheHint)
{
    auto& roll = named ("ROLL");
    const auto start = roll.getLocalBounds().getCentre().toFloat();
    moveTo (roll, start);
    // Presses the left button at the knob's centre; the following events with the button held are
    // drags.
    mouseEvent (inEditor (roll, start), juce::ModifierKeys::leftButtonModifier);

    for (const auto rise : { 20.0f, 60.0f })
    {
        // Drags up 20 and then 60 units in the knob's own space, and reads the readout after each
        // tick.
        mouseEvent (inEditor (roll, start.translated (0.0f, -rise)), juce::ModifierKeys::leftButtonModifier);
        tick();
        const auto readout = valueLabelOf ("ROLL").getText();
        EXPECT_TRUE (readout.startsWith ("FASTER ")) << readout;
        // The hint is built from the same readout text the value label shows.
        EXPECT_EQ (hintPill->hintText, hintWithValue (ParameterKey::roll, readout));
        EXPECT_TRUE (hintPill->hintText.contains (readout));
    }

    // Let go away from the knob: the hint goes with the pointer.
    mouseEvent (inEditor (roll, start.translated (0.0f, -200.0f)), juce::ModifierKeys::leftButtonModifier);
    mouseEvent (inEditor (roll, start.translated (0.0f, -200.0f)), {});
    moveAway();
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ (hintPill->getAlpha(), 0.0f);
    // The drag left a value on the parameter, not 0.
    EXPECT_NE (plinket::test::parameterValue (processor, ParameterKey::roll), 0.0f);
}

TEST_F (HoverHintsTest, AShownHintNeverTakesTheClicksMeantForWhatLiesBeneath)
{
    moveToCentre (named ("AMOUNT"));
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ (hintPill->getAlpha(), 1.0f);

    // The editor is asked which component lies at the centre of the shown pill. It must be neither
    // the pill nor one of its children, so clicks pass through.
    const auto hintCentre = hintPill->getBoundsInParent().getCentre();
    auto* underHint = editor->getComponentAt (hintCentre);
    EXPECT_NE (underHint, hintPill);
    EXPECT_FALSE (hintPill->isParentOf (underHint));
}

// Every hint fits its pill at the design size; the editor scales the pill and
// its font together, so it fits at every scale up to the rounding of glyphs.
TEST (ControlHints, EveryHintFitsThePillAndEveryBipolarKnobSaysWhatItsMiddleDoes)
{
    for (const auto& hint : getControlHints())
    {
        // Each hint must fit within 416 units at 11 point and be all upper case.
        const auto text = hintFor (hint.key);
        EXPECT_LE (widthOf (text), hintTextWidth) << text;
        EXPECT_EQ (text, text.toUpperCase());
    }

    for (const auto bipolar : { roll, pitch, glide, fade, filter })
    {
        // Knobs that do nothing at their midpoint must say so and name both directions.
        const auto text = hintFor (bipolar);
        EXPECT_TRUE (text.contains ("MIDDLE OFF")) << text;
        EXPECT_TRUE (text.contains ("LEFT") && text.contains ("RIGHT")) << text;
    }

    // Every parameter row has a hint, toggles included.
    for (const auto& row : parameterTable)
        EXPECT_TRUE (hintFor (row.key).isNotEmpty()) << row.label;
}

// Pictures to look at: the longest hint at the smallest, the design and the
// largest scale.
TEST_F (HoverHintsTest, ScreenshotsShowTheLongestHintAtEveryScale)
{
    const ControlHint* longest = nullptr;
    // Keeps the first hint with the greatest measured width.
    for (const auto& hint : getControlHints())
        if (longest == nullptr || widthOf (hintFor (hint.key)) > widthOf (hintFor (longest->key)))
            longest = &hint;
    ASSERT_NE (longest, nullptr);

    for (const auto scale : { 0.6f, 1.0f, 1.3f })
    {
        // The sizes are 335 x 358, 558 x 596 and 725 x 775.
        editor->setSize (juce::roundToInt (558.0f * scale), juce::roundToInt (596.0f * scale));
        const auto longestName = controlNameOf (*longest);
        moveToCentre (named (longestName));
        // Five ticks bring the pill to full alpha before the snapshot.
        for (int i = 0; i < 5; ++i)
            tick();
        ASSERT_EQ (hintPill->hintText, hintFor (longest->key));

        const auto screenshot = editor->createComponentSnapshot (editor->getLocalBounds());
        // One file per scale, named with one decimal, such as hover-hint-scale-0.6.png.
        const auto file = screenshotFolder().getChildFile ("hover-hint-scale-" + juce::String (scale, 1) + ".png");
        // FileOutputStream writes at the end of an existing file, so the old file is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, stream));
    }
}
