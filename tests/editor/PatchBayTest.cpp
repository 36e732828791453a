#include "EditorTestHelpers.h"

#include "editor/Palette.h"
#include "editor/PatchBay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using plinket::test::isNear;
using plinket::test::mouseEventAt;
using plinket::test::pixelAt;
using plinket::test::renderComponent;

namespace
{
// A patch bay 250 wide, so one design unit is one pixel, standing still.
class PatchBayFixture : public ::testing::Test
{
protected:
    PatchBayFixture() { patchBay.setSize (250, 264); }

    juce::Image render() { return renderComponent (patchBay); }

    void clickAt (juce::Point<float> position) { patchBay.mouseDown (mouseEventAt (patchBay, position)); }

    // Socket 4, the last one along the 12-degree strip centred at (118, 36).
    static juce::Point<float> lastSocket()
    {
        const auto angle = 0.20943952f;
        return { 118.0f + 67.5f * std::cos (angle), 36.0f + 67.5f * std::sin (angle) };
    }

    // A point of cable 1 that also lies within reach of cable 0.
    std::optional<juce::Point<float>> crossingPoint() const
    {
        for (const auto& candidate : patchBay.cablePoints[1])
            for (const auto& other : patchBay.cablePoints[0])
                if (candidate.getDistanceSquaredFrom (other) < 36.0f)
                    return candidate;
        return std::nullopt;
    }

    PatchBay patchBay;
};
} // namespace

TEST_F (PatchBayFixture, NothingIsHitBeforeTheFirstPaint)
{
    for (int y = 0; y < patchBay.getHeight(); y += 2)
        for (int x = 0; x < patchBay.getWidth(); x += 2)
            ASSERT_FALSE (patchBay.hitTest (x, y)) << x << ", " << y;

    clickAt ({ 100.0f, 100.0f });
    EXPECT_EQ (patchBay.cableDimmed, (std::array<bool, 3>{}));
}

TEST_F (PatchBayFixture, HitTestFollowsTheCablesAsLastPainted)
{
    render();
    for (int cable = 0; cable < PatchBay::numCables; ++cable)
        ASSERT_EQ (patchBay.cablePoints[(size_t) cable].size(), (size_t) PatchBay::pointsPerCable);

    const auto sagging = patchBay.cablePoints[0][20];
    EXPECT_EQ (patchBay.findCableAt (sagging.x + 7.0f, sagging.y), 0);
    EXPECT_EQ (patchBay.findCableAt (sagging.x, sagging.y + 20.0f), -1);
    EXPECT_TRUE (patchBay.hitTest ((int) sagging.x, (int) sagging.y));
    EXPECT_FALSE (patchBay.hitTest (5, 5));

    // The hold cable moves with holdGlow; the hit test moves with the next paint.
    const auto restingEnd = patchBay.cablePoints[2].back();
    EXPECT_EQ (patchBay.findCableAt (restingEnd.x, restingEnd.y), 2);
    patchBay.holdGlow = 1.0f;
    render();
    EXPECT_EQ (patchBay.findCableAt (restingEnd.x, restingEnd.y), -1);
}

TEST_F (PatchBayFixture, HoldCableTravelsFromItsRestToTheLastSocket)
{
    const juce::Point<float> rest{ 52.0f, 264.0f - 14.0f };
    struct Case
    {
        float holdGlow;
        juce::Point<float> end;
    };
    for (const auto& c :
         { Case{ 0.0f, rest }, Case{ 0.5f, rest + (lastSocket() - rest) * 0.5f }, Case{ 1.0f, lastSocket() } })
    {
        patchBay.holdGlow = c.holdGlow;
        render();
        const auto end = patchBay.cablePoints[2].back();
        EXPECT_NEAR (end.x, c.end.x, 1.0e-3f) << c.holdGlow;
        EXPECT_NEAR (end.y, c.end.y, 1.0e-3f) << c.holdGlow;
    }
}

TEST_F (PatchBayFixture, PluggedRingAppearsOnlyWhenTheHoldCableIsIn)
{
    // The ring's top lies on the strip, so it shows as the ring colour at 0.8
    // over the strip (a little less at the antialiased edge).
    const auto ringTop = lastSocket() - juce::Point<float> (0.0f, 11.0f);
    const juce::Colour stripColour{ 0xff1e1a28 };
    const auto ringOnStrip = stripColour.overlaidWith (juce::Colour (0xffd646ff).withAlpha (0.8f));

    patchBay.holdGlow = 0.0f;
    EXPECT_TRUE (isNear (pixelAt (render(), ringTop.x, ringTop.y), stripColour, 2));

    patchBay.holdGlow = 1.0f;
    EXPECT_TRUE (isNear (pixelAt (render(), ringTop.x, ringTop.y), ringOnStrip, 30));
}

TEST_F (PatchBayFixture, ClickWhereCablesCrossTogglesTheLowerNumberedCable)
{
    render();
    const auto crossing = crossingPoint();
    ASSERT_TRUE (crossing.has_value());
    EXPECT_EQ (patchBay.findCableAt (crossing->x, crossing->y), 0);

    // Just below the middle of cable 0, clear of its gloss line.
    const auto middleOfCable0 = patchBay.cablePoints[0][20] + juce::Point<float> (0.0f, 1.5f);
    EXPECT_TRUE (isNear (pixelAt (render(), middleOfCable0.x, middleOfCable0.y), palette::accent, 2));

    clickAt (*crossing);
    EXPECT_EQ (patchBay.cableDimmed, (std::array<bool, 3>{ true, false, false }));
    EXPECT_TRUE (isNear (pixelAt (render(), middleOfCable0.x, middleOfCable0.y), juce::Colour (0xff6a6a72), 2));

    clickAt (*crossing);
    EXPECT_EQ (patchBay.cableDimmed, (std::array<bool, 3>{}));
    EXPECT_TRUE (isNear (pixelAt (render(), middleOfCable0.x, middleOfCable0.y), palette::accent, 2));
}

TEST_F (PatchBayFixture, ClickAwayFromTheCablesChangesNothing)
{
    render();
    clickAt ({ 5.0f, 5.0f });
    EXPECT_EQ (patchBay.cableDimmed, (std::array<bool, 3>{}));
}

// The sway's pulse is renewed on every tick the mascot kicks and decays by 0.82
// a tick; the cables sway on the mascot's clock.
TEST_F (PatchBayFixture, PulseFollowsTheMascotsKicksOnItsClock)
{
    const bool kicking[]{ true, true, true, false };
    const float expectedPulses[]{ 0.82f, 0.82f, 0.82f, 0.6724f };
    for (int i = 0; i < 4; ++i)
    {
        const double mascotTime = (i + 1) / 30.0;
        patchBay.follow (mascotTime, kicking[i], false);
        EXPECT_NEAR (patchBay.pulse, expectedPulses[i], 1.0e-5) << i;
        EXPECT_EQ (patchBay.time, mascotTime) << i;
    }
}
