/*
 * Tests the rotary knob that VezizadLookAndFeel draws. KnobGeometry::inBox is checked directly,
 * and drawRotarySlider is checked through its pixels. The fixture renders into an image using the
 * slider's default rotary angles, which the tests take to be 1.2π to 2.8π. Pixel positions come
 * from that geometry: radius 21 in a 48 box, the track at 0.92 r, and the pointer dot 0.52 r above
 * the centre when pointing up.
 */
#include "EditorTestHelpers.h"

#include "editor/Palette.h"
#include "editor/VezizadLookAndFeel.h"

#include <gtest/gtest.h>

using plinket::test::isNear;
using plinket::test::pixelAt;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// The unfilled track's colour, matched loosely in the value-arc test.
const juce::Colour trackColour{ 0xff2c2838 };

// The knob as the framework draws a rotary slider with its default angles.
class KnobFixture : public ::testing::Test
{
protected:
    KnobFixture() { slider.setLookAndFeel (&lookAndFeel); }
    // The look and feel is detached in the destructor body, which runs before either member is
    // destroyed.
    ~KnobFixture() override { slider.setLookAndFeel (nullptr); }

    juce::Image drawKnob (int imageSize, juce::Rectangle<int> box, float sliderPos)
    {
        const auto angles = slider.getRotaryParameters();
        return plinket::test::renderDrawing (
            imageSize, imageSize,
            [&] (juce::Graphics& g)
            {
                lookAndFeel.drawRotarySlider (g, box.getX(), box.getY(), box.getWidth(), box.getHeight(), sliderPos,
                                              angles.startAngleRadians, angles.endAngleRadians, slider);
            });
    }

    // The point of the track (radius 0.92 r around the centre) at an angle.
    static juce::Point<float> trackPoint (float angle, float radius = 21.0f)
    {
        // getPointOnCircumference measures angles clockwise from straight up, so 2π is the top
        // point, at radius 0.92 * 21 = 19.32.
        return juce::Point<float> (24.0f, 24.0f).getPointOnCircumference (0.92f * radius, angle);
    }

    VezizadLookAndFeel lookAndFeel;
    juce::Slider slider;
};
} // namespace

TEST (KnobGeometry, AngleFollowsSliderPositionAndCentrePointsUp)
{
    struct Case
    {
        float sliderPos, angle;
    };
    // The angle is start + pos * (end - start). For example, 0.5 gives 1.2π + 0.8π = 2π, pointing
    // up.
    for (const auto& c : { Case{ 0.0f, 1.2f * pi }, Case{ 0.5f, 2.0f * pi }, Case{ 1.0f, 2.8f * pi } })
    {
        const auto knob = KnobGeometry::inBox (0, 0, 48, 48, c.sliderPos, 1.2f * pi, 2.8f * pi);
        EXPECT_NEAR (knob.angle, c.angle, 1.0e-5f) << "sliderPos " << c.sliderPos;
    }

    const auto centred = KnobGeometry::inBox (0, 0, 48, 48, 0.5f, 1.2f * pi, 2.8f * pi);
    EXPECT_NEAR (centred.pointer.x, 24.0f, 1.0e-4f);
    // Pointing up, the dot sits 0.52 * 21 = 10.92 above the centre, at y 13.08.
    EXPECT_NEAR (centred.pointer.y, 24.0f - 0.52f * 21.0f, 1.0e-4f);
}

TEST (KnobGeometry, KnobIsCentredWithAThreeUnitMargin)
{
    struct Case
    {
        juce::Rectangle<int> box;
        float radius, centreX, centreY;
    };
    // The radius is half the shorter side minus 3, clamped at 0. With a side under 6 the centre on
    // that axis sits 3 in from the box's start edge: a 5 wide box gives x 3, not 2.5, and a 4 high
    // box at y 8 gives y 11.
    for (const auto& c :
         { Case{ { 0, 0, 48, 48 }, 21.0f, 24.0f, 24.0f }, Case{ { 10, 20, 48, 60 }, 21.0f, 34.0f, 50.0f },
           Case{ { 0, 0, 5, 48 }, 0.0f, 3.0f, 24.0f }, Case{ { 8, 8, 48, 4 }, 0.0f, 32.0f, 11.0f } })
    {
        const auto knob = KnobGeometry::inBox (c.box.getX(), c.box.getY(), c.box.getWidth(), c.box.getHeight(), 0.3f,
                                               1.2f * pi, 2.8f * pi);
        EXPECT_FLOAT_EQ (knob.radius, c.radius) << c.box.toString();
        EXPECT_FLOAT_EQ (knob.centre.x, c.centreX) << c.box.toString();
        EXPECT_FLOAT_EQ (knob.centre.y, c.centreY) << c.box.toString();
    }
}

TEST_F (KnobFixture, CentredKnobDrawsItsPointerDotStraightUp)
{
    const auto image = drawKnob (48, { 0, 0, 48, 48 }, 0.5f);
    const auto pointerY = 24.0f - 0.52f * 21.0f;

    // The ink dot is ringed by accent: 2.5 to either side of it is accent.
    EXPECT_TRUE (isNear (pixelAt (image, 24.0f, pointerY), palette::ink));
    EXPECT_TRUE (isNear (pixelAt (image, 26.5f, pointerY), palette::accent));
    EXPECT_TRUE (isNear (pixelAt (image, 21.5f, pointerY), palette::accent));

    const auto atMinimum = drawKnob (48, { 0, 0, 48, 48 }, 0.0f);
    // At the minimum the pointer has turned away, so the top point is no longer ink.
    EXPECT_FALSE (isNear (pixelAt (atMinimum, 24.0f, pointerY), palette::ink, 20));
}

TEST_F (KnobFixture, ValueArcIsARoundMarkAtMinimumAndTheWholeTrackAtMaximum)
{
    const auto start = trackPoint (1.2f * pi);
    const auto top = trackPoint (2.0f * pi);
    const auto end = trackPoint (2.8f * pi);

    const auto atMinimum = drawKnob (48, { 0, 0, 48, 48 }, 0.0f);
    EXPECT_TRUE (isNear (pixelAt (atMinimum, start.x, start.y), palette::accent, 30));
    // At the minimum only a round accent mark sits at the arc's start; the top and end still show
    // the track.
    EXPECT_TRUE (isNear (pixelAt (atMinimum, top.x, top.y), trackColour, 30));
    EXPECT_TRUE (isNear (pixelAt (atMinimum, end.x, end.y), trackColour, 30));

    const auto atMaximum = drawKnob (48, { 0, 0, 48, 48 }, 1.0f);
    for (const auto point : { start, top, end })
        EXPECT_TRUE (isNear (pixelAt (atMaximum, point.x, point.y), palette::accent, 30)) << point.toString();
}

TEST_F (KnobFixture, KnobInA48BoxHasRadius21)
{
    const auto image = drawKnob (48, { 0, 0, 48, 48 }, 1.0f);

    // x 39 is inside the body, which is opaque and dark.
    const auto body = pixelAt (image, 24.0f + 15.0f, 24.0f);
    EXPECT_EQ (body.getAlpha(), 255);
    EXPECT_LT (body.getRed(), 0x40);

    EXPECT_TRUE (isNear (pixelAt (image, 24.0f + 0.92f * 21.0f, 24.0f), palette::accent, 30));
    // x 46.5 lies past the 21 radius (edge at 45), so it must stay transparent.
    EXPECT_EQ (pixelAt (image, 46.5f, 24.0f).getAlpha(), 0) << "nothing beyond the track";
    // The angles span 1.2π to 2.8π, which leaves the 0.4π around the bottom undrawn.
    EXPECT_EQ (pixelAt (image, 24.0f, 24.0f + 0.92f * 21.0f).getAlpha(), 0) << "the gap at the bottom";
}

TEST_F (KnobFixture, TinyBoxLeavesOnlyThePointerDots)
{
    // A 4 by 4 box at (8, 8) gives radius 0 and centre (11, 11).
    const auto image = drawKnob (20, { 8, 8, 4, 4 }, 0.3f);
    const juce::Point<float> centre{ 11.0f, 11.0f };

    EXPECT_TRUE (isNear (pixelAt (image, 11.0f, 11.0f), palette::ink));
    EXPECT_TRUE (isNear (pixelAt (image, 13.5f, 11.5f), palette::accent));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                // Each pixel is measured at its centre, and anything painted must lie within 4.5
                // of the knob's centre.
                EXPECT_LT (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }), 4.5f)
                    << "painted at " << x << ", " << y;
            }
        }
}

TEST_F (KnobFixture, SliderOwnFillColourWins)
{
    // The slider's own fill colour replaces the palette accent on the value arc.
    slider.setColour (juce::Slider::rotarySliderFillColourId, palette::text);
    const auto image = drawKnob (48, { 0, 0, 48, 48 }, 1.0f);
    const auto top = trackPoint (2.0f * pi);
    EXPECT_TRUE (isNear (pixelAt (image, top.x, top.y), palette::text, 30));
}
