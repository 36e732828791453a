/*
 * Tests JitterMascot in two ways: which parts it draws at given levels, and how follow() moves its
 * state from tick to tick. The drawing tests keep the mascot still through the fixture (amount 0,
 * time 0, fixed seed). They then set level, blink or spin and sample pixels at points worked out
 * from the body's geometry. The follow() tests pass a flash level, an event kind and an amount
 * once per tick. They then check kick, spin, lean, time and level against values traced through
 * the decay factors.
 */
#include "EditorTestHelpers.h"

#include "editor/JitterMascot.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

using plinket::test::imagesEqual;
using plinket::test::isNear;
using plinket::test::pixelAt;
using plinket::test::renderComponent;

namespace
{
// A mascot at scale 1 (320 wide) with room above it for the antenna, standing
// still: no jitter, no kick, time 0. Its body is then centred at (160, 158),
// 150 wide and 170 high.
class MascotFixture : public ::testing::Test
{
protected:
    MascotFixture()
    {
        mascot.setSize (320, 300);
        mascot.amount = 0.0f;
        mascot.time = 0.0;
        // A fixed seed makes the jitter draws repeat from run to run.
        mascot.jitterRandom.setSeed (1);
    }

    juce::Image render() { return renderComponent (mascot); }

    static constexpr float centreX = 160.0f;
    static constexpr float centreY = 158.0f;
    static constexpr float bodyWidth = 150.0f;
    static constexpr float bodyHeight = 170.0f;
    // bodyTop = 158 - 85 = 73, the reference for the antenna ball.
    static constexpr float bodyTop = centreY - bodyHeight / 2.0f;
    static constexpr float eyeRadius = 26.0f;
    // leftEyeX = 160 - 30 = 130 and eyeY = 158 - 20.4 = 137.6.
    static constexpr float leftEyeX = centreX - 0.2f * bodyWidth;
    static constexpr float eyeY = centreY - 0.12f * bodyHeight;

    JitterMascot mascot;
};
} // namespace

TEST_F (MascotFixture, HaloAppearsOnlyAboveLevelPointZeroFive)
{
    // Beside the body, inside the halo's ellipse.
    const auto x = centreX - 0.85f * bodyWidth;

    // x is 160 - 127.5 = 32.5. Level 0.05 itself gives no halo, so the test expects a strict
    // greater-than.
    mascot.level = 0.05f;
    EXPECT_EQ (pixelAt (render(), x, centreY).getAlpha(), 0);

    mascot.level = 0.06f;
    EXPECT_GT (pixelAt (render(), x, centreY).getAlpha(), 0);

    mascot.level = 1.0f;
    // At full level the halo pixel is the accent at 16 percent opacity, within a tolerance of 3.
    EXPECT_TRUE (isNear (pixelAt (render(), x, centreY), palette::accent.withAlpha (0.16f), 3));
}

TEST_F (MascotFixture, AntennaBallTurnsAquaAboveLevelPointThree)
{
    // The ball is 12 across with its top-left corner at (centre - 3, top - 47).
    const juce::Point<float> ball{ centreX - 3.0f + 6.0f, bodyTop - 47.0f + 6.0f };

    // The ball's centre is at (163, 32). At exactly 0.3 it is still blush.
    mascot.level = 0.3f;
    EXPECT_TRUE (isNear (pixelAt (render(), ball.x, ball.y), palette::blush, 2));

    mascot.level = 0.31f;
    EXPECT_TRUE (isNear (pixelAt (render(), ball.x, ball.y), palette::aqua, 2));
}

TEST_F (MascotFixture, MouthOpensAboveLevelPointThreeFive)
{
    const juce::Colour mouthInside{ 0xff42094f };
    // mouthY = 158 + 27.2 = 185.2; the sample lies 4 below it, inside the opening.
    const auto mouthY = centreY + 0.16f * bodyHeight;

    mascot.level = 0.35f;
    // The wide tolerance of 20 makes sure a closed mouth is clearly not the inside colour.
    EXPECT_FALSE (isNear (pixelAt (render(), centreX, mouthY + 4.0f), mouthInside, 20));

    mascot.level = 0.36f;
    EXPECT_TRUE (isNear (pixelAt (render(), centreX, mouthY + 4.0f), mouthInside, 2));
}

TEST_F (MascotFixture, BlinkAbovePointSixShutsTheEyesAndHidesThePupils)
{
    // At time 0 the pupil wanders 0.15 r below the eye's centre.
    const juce::Point<float> pupil{ leftEyeX, eyeY + 0.15f * eyeRadius };

    // The pupil is sampled at (130, 141.5). At blink 0.6 it is still drawn.
    mascot.blink = 0.6f;
    EXPECT_TRUE (isNear (pixelAt (render(), pupil.x, pupil.y), juce::Colours::black, 2));

    mascot.blink = 0.61f;
    // Past 0.6 the same point shows the eyelid colour instead of the pupil.
    EXPECT_TRUE (isNear (pixelAt (render(), pupil.x, pupil.y), palette::violet.darker (0.2f), 2));
}

TEST_F (MascotFixture, SpinCirclesBothPupilsTogether)
{
    mascot.spin = 1.0f;
    const auto image = render();
    const auto irisRadius = 0.42f * eyeRadius;
    // At spin 1 the pupil sits at angle 4 radians, 0.45 * 26 = 11.7 from the eye's centre. The
    // assert checks this clears half the iris radius (10.92 / 2 = 5.46), so the sample cannot hit
    // a pupil that stayed put.
    const juce::Point<float> offset{ std::cos (4.0f) * 0.45f * eyeRadius, std::sin (4.0f) * 0.45f * eyeRadius };
    ASSERT_GT (offset.getDistanceFromOrigin(), irisRadius / 2.0f) << "the pupil must leave the eye's centre";

    // The second value is the right eye at x 190; both pupils must land on the same offset.
    for (const auto eyeX : { leftEyeX, centreX + 0.2f * bodyWidth })
        EXPECT_TRUE (isNear (pixelAt (image, eyeX + offset.x, eyeY + offset.y), juce::Colours::black, 2)) << eyeX;
}

TEST_F (MascotFixture, JittersOnlyWithAmount)
{
    const auto first = render();
    EXPECT_TRUE (imagesEqual (first, render())) << "amount 0 keeps the mascot still";

    mascot.amount = 1.0f;
    // With the time unchanged, two paints still differ, so each paint draws fresh random jitter.
    EXPECT_FALSE (imagesEqual (render(), render())) << "every paint draws a new jitter";
}

// The kick is set to +-(16 * amount + 5) on a clear rise of the flash and decays by
// 0.72 within the same tick; the patch bay sways while it stays above 3.5.
TEST_F (MascotFixture, ARisingFlashKicksAndTheKickDecays)
{
    // Traced for amount 0.5: the kick is 16 * 0.5 + 5 = 13, decayed to 13 * 0.72 = 9.36 on the
    // same tick. Each later tick multiplies by 0.72 again.
    const float expectedKicks[]{ 9.36f, 6.7392f, 4.852224f, 3.493601f };
    const bool expectedKicking[]{ true, true, true, false };
    mascot.follow (1.0f, EventKind::repeat, 0.5f);
    // The kick's sign is random, so the expected values take their side from the first kick.
    const auto side = mascot.kick > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        // A flash held at 1.0 is no new rise, so later calls only decay the kick.
        if (i > 0)
            mascot.follow (1.0f, EventKind::repeat, 0.5f);
        EXPECT_NEAR (mascot.kick, side * expectedKicks[i], 1.0e-4) << i;
        // On the fourth tick the kick of 3.4936 has dropped below 3.5, so isKicking turns false.
        EXPECT_EQ (mascot.isKicking(), expectedKicking[i]) << i;
    }

    EXPECT_EQ (mascot.mode, EventKind::repeat);
    EXPECT_FLOAT_EQ (mascot.amount, 0.5f);
    // Each follow() advances time by 1/30, and four calls give 4/30.
    EXPECT_NEAR (mascot.time, 4.0 / 30.0, 1.0e-12);
    // 1 - 0.6^4 = 0.8704 fits a level that starts at 0 and closes 40 percent of its gap to the
    // flash on each call.
    EXPECT_NEAR (mascot.level, 1.0f - std::pow (0.6f, 4.0f), 1.0e-5);
}

TEST_F (MascotFixture, KickScalesWithAmount)
{
    mascot.follow (1.0f, EventKind::none, 1.0f);
    // At amount 1 the kick is 16 + 5 = 21, seen after one 0.72 decay as 15.12.
    EXPECT_NEAR (std::abs (mascot.kick), 21.0f * 0.72f, 1.0e-4);
}

TEST_F (MascotFixture, FlashRisingByOnlyAQuarterIsNoTrigger)
{
    // A rise of exactly 0.25 triggers nothing, whether it starts from 0 or from 0.5.
    for (const auto& [from, to] : { std::pair{ 0.0f, 0.25f }, std::pair{ 0.5f, 0.75f } })
    {
        mascot.follow (from, EventKind::none, 0.5f);
        mascot.follow (to, EventKind::none, 0.5f);
        EXPECT_EQ (mascot.kick, 0.0f) << from;
        EXPECT_FALSE (mascot.isKicking()) << from;
    }

    mascot.follow (0.0f, EventKind::none, 0.5f);
    // A rise of 0.26 is enough to start a kick.
    mascot.follow (0.26f, EventKind::none, 0.5f);
    EXPECT_NE (mascot.kick, 0.0f);
}

TEST_F (MascotFixture, ReversedRepeatsSpinTheEyesAndPitchedOnesLean)
{
    mascot.follow (0.0f, EventKind::reversedRepeat, 0.5f);
    mascot.follow (0.0f, EventKind::reversedRepeat, 0.5f);
    // Two reversed-repeat ticks build the spin up to 1.1 while the lean stays at 0.
    EXPECT_NEAR (mascot.spin, 1.1f, 1.0e-6);
    EXPECT_FLOAT_EQ (mascot.lean, 0.0f);

    mascot.follow (0.0f, EventKind::pitchedRepeat, 0.5f);
    // The test expects a pitched-repeat tick to decay the spin by 0.85 and set the lean to 0.55 *
    // 0.35 = 0.1925.
    EXPECT_NEAR (mascot.spin, 1.1f * 0.85f, 1.0e-6);
    EXPECT_NEAR (mascot.lean, 0.55f * 0.35f, 1.0e-6);
    EXPECT_EQ (mascot.mode, EventKind::pitchedRepeat);

    mascot.follow (0.0f, EventKind::none, 0.5f);
    // With no event the lean decays by 0.65 per tick.
    EXPECT_NEAR (mascot.lean, 0.55f * 0.35f * 0.65f, 1.0e-6);
}
