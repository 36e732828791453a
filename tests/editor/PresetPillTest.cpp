/*
 * Tests PresetPill on its own: it is sized 210 by 24, and each of its three callbacks appends one
 * character, so a click's outcome reads as "<", ">", "m" or nothing. Its painting is rendered into
 * an image and sampled at points in pill coordinates, then compared with the theme colours within
 * a tolerance, and its text brightness is compared between the clean and modified states.
 */
#include "editor/PresetPill.h"
#include "EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The colours the painting is checked against.
const juce::Colour panel{ 0xff1d1a26 };
const juce::Colour outline{ 0xff3a3448 };
const juce::Colour blush{ 0xffff7ad1 };
const juce::Colour text{ 0xffefe8f5 };

constexpr int pillWidth = 210;
constexpr int pillHeight = 24;

// Rendered at four times the size, so strokes and letters cover whole pixels.
constexpr int renderScale = 4;

juce::Image render (PresetPill& pill)
{
    // A transparent ARGB image four times the pill's size; with the scale transform, pill point
    // (x, y) lands on pixel (4x, 4y).
    juce::Image image (juce::Image::ARGB, pill.getWidth() * renderScale, pill.getHeight() * renderScale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) renderScale));
    pill.paint (g);
    return image;
}

juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    // Maps pill coordinates to pixels: (8.4, 12) reads pixel (34, 48).
    return image.getPixelAt (juce::roundToInt (x * renderScale), juce::roundToInt (y * renderScale));
}

// Red, green and blue may differ by up to tolerance for antialiasing; alpha must match exactly.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
    EXPECT_EQ (actual.getAlpha(), expected.getAlpha());
}

// The brightest red level between the arrows: the body of the letters.
int brightestTextRed (const juce::Image& image)
{
    int brightest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 20 * renderScale; x < image.getWidth() - 20 * renderScale; ++x)
            brightest = std::max (brightest, (int) image.getPixelAt (x, y).getRed());
    return brightest;
}

juce::MouseEvent clickAt (juce::Component& component, int x, juce::ModifierKeys buttons)
{
    // Clicks at the vertical middle; x is a whole unit.
    const juce::Point<float> position ((float) x, (float) component.getHeight() / 2.0f);
    return plinket::test::mouseEventAt (component, position, buttons, position);
}

class PresetPillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pill.setSize (pillWidth, pillHeight);
        pill.onPrevious = [this] { clicks += "<"; };
        pill.onNext = [this] { clicks += ">"; };
        pill.onOpenMenu = [this] { clicks += "m"; };
    }

    juce::String clickAtX (int x, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        // Cleared first, so the result holds only this click's callbacks; an empty string means
        // none ran.
        clicks.clear();
        pill.mouseDown (clickAt (pill, x, buttons));
        return clicks;
    }

    PresetPill pill;
    juce::String clicks;
};
} // namespace

TEST_F (PresetPillTest, StartsAsCleanInit)
{
    EXPECT_EQ (pill.displayText, "INIT");
    EXPECT_TRUE (pill.clean);
}

TEST_F (PresetPillTest, ClicksNearTheEndsStepAndClicksBetweenOpenTheMenu)
{
    // Edges from both sides: 0 to 19 steps back, 20 to 190 opens the menu, 191 to 209 steps
    // forward.
    const std::pair<int, const char*> cases[] = {
        { 0, "<" }, { 5, "<" }, { 19, "<" }, { 20, "m" }, { 105, "m" }, { 190, "m" }, { 191, ">" }, { 209, ">" },
    };

    for (const auto& [x, expected] : cases)
        EXPECT_EQ (clickAtX (x), expected) << "x = " << x;

    // The zone decides the action; the mouse button does not.
    EXPECT_EQ (clickAtX (5, juce::ModifierKeys::rightButtonModifier), "<");
    EXPECT_EQ (clickAtX (105, juce::ModifierKeys::middleButtonModifier), "m");
}

TEST_F (PresetPillTest, OnANarrowPillTheOverlapBelongsToTheLeftZone)
{
    // With 20-unit end zones as the cases above show, the zones overlap from 11 to 19 on a 30-wide
    // pill; x = 15 falls in both and steps back.
    pill.setSize (30, pillHeight);

    EXPECT_EQ (clickAtX (15), "<");
    EXPECT_EQ (clickAtX (25), ">");
}

TEST_F (PresetPillTest, AClickWithoutACallbackDoesNothing)
{
    PresetPill bare;
    bare.setSize (pillWidth, pillHeight);

    // Passes as long as no unset callback is called; there is nothing else to check.
    for (const int x : { 5, 105, 205 })
        bare.mouseDown (clickAt (bare, x, juce::ModifierKeys::leftButtonModifier));
}

TEST_F (PresetPillTest, DrawsAPanelPillWithAnOutlineAndTwoBlushArrows)
{
    const auto image = render (pill);

    expectColourNear (pixelAt (image, 60.0f, 4.0f), panel);
    // y = 0.1 lies on the outline stroke, which is antialiased, hence the wider tolerance.
    expectColourNear (pixelAt (image, 60.0f, 0.1f), outline, 12);
    EXPECT_EQ (pixelAt (image, 0.3f, 0.3f).getAlpha(), 0) << "rounded ends leave the corners empty";

    // The arrow tips: the left one points left, the right one right.
    expectColourNear (pixelAt (image, 8.4f, 12.0f), blush, 12);
    expectColourNear (pixelAt (image, pillWidth - 8.4f, 12.0f), blush, 12);
    expectColourNear (pixelAt (image, 11.6f, 12.0f), panel);
    expectColourNear (pixelAt (image, pillWidth - 11.6f, 12.0f), panel);
}

TEST_F (PresetPillTest, ShowsTheNameInCapitalsDimmedWhileModified)
{
    pill.showPreset ("Gentle Hiccup", true);
    EXPECT_EQ (pill.displayText, "GENTLE HICCUP");
    EXPECT_TRUE (pill.clean);
    const auto cleanRed = brightestTextRed (render (pill));

    pill.showPreset ("Gentle Hiccup", false);
    EXPECT_FALSE (pill.clean);
    const auto dimmedRed = brightestTextRed (render (pill));

    // Dimmed text is expected as a blend of 72 % text colour and 28 % panel colour.
    const auto expectedDimmedRed = text.getRed() * 0.72f + panel.getRed() * 0.28f;
    EXPECT_NEAR (cleanRed, text.getRed(), 3);
    EXPECT_NEAR (dimmedRed, expectedDimmedRed, 3);
}
