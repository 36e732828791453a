#include "EngineRig.h"

#include "engine/SoftClip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plinket::test;

// Repeats off, free-running "1/8" at 48 kHz: an effect may start every 12000 samples.
namespace
{
constexpr int step = 12000;
constexpr int fade = 144;

EngineSettings stepEffects()
{
    auto s = plainSettings();
    s.repeatOn = false;
    return s;
}

struct NeutralCase
{
    const char* name;
    EngineSettings settings;
    bool holdHalfway;
};

EngineSettings neutral (float amount, TriggerPattern pattern, SliceLength length)
{
    auto s = stepEffects();
    s.amount = amount;
    s.pattern = pattern;
    s.length = length;
    return s;
}

class NeutralStepEffects : public ::testing::TestWithParam<NeutralCase>
{
};
} // namespace

TEST_P (NeutralStepEffects, OutputIsTheSoftClippedInput)
{
    const auto& c = GetParam();
    EngineRig rig (c.settings);

    // Sweeps through the clipper's knee on both sides.
    std::vector<float> input ((size_t) (5 * step));
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = -1.2f + 2.4f * (float) n / (float) input.size();

    const std::vector<float> firstHalf (input.begin(), input.begin() + 2 * step + 500);
    auto output = rig.run (firstHalf);
    rig.settings.hold = c.holdHalfway;
    const auto secondHalf = rig.run ({ input.begin() + 2 * step + 500, input.end() });
    output.insert (output.end(), secondHalf.begin(), secondHalf.end());

    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (output[n], softClip (input[n])) << n;
    EXPECT_EQ (rig.engine.eventKind(), EventKind::none);
    EXPECT_EQ (rig.engine.flashLevel(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Engine, NeutralStepEffects,
    ::testing::Values (
        NeutralCase{ "Plain", neutral (0.5f, TriggerPattern::dice, SliceLength::automatic), false },
        NeutralCase{ "FullAmount", neutral (1.0f, TriggerPattern::dice, SliceLength::automatic), false },
        NeutralCase{ "HoldSwitchedOn", neutral (0.0f, TriggerPattern::dice, SliceLength::automatic), true },
        NeutralCase{ "FillFour", neutral (1.0f, TriggerPattern::fillFour, SliceLength::automatic), false },
        NeutralCase{ "EveryBarOneBar", neutral (0.0f, TriggerPattern::everyBar, SliceLength::bar), false }),
    CaseName());

namespace
{
struct ReplayCase
{
    const char* name;
    float reverseChance;
    float pitch;
    EventKind kind;
    // Ring position heard k samples after boundary b.
    double (*position) (int b, int k);
    bool wrapsHalfway; // reads the step twice, wrapping under a window in its middle
};

class StepReplay : public ::testing::TestWithParam<ReplayCase>
{
};
} // namespace

TEST_P (StepReplay, EveryStepReplaysThePreviousOne)
{
    const auto& c = GetParam();
    auto settings = stepEffects();
    settings.reverseChance = c.reverseChance;
    settings.pitch = c.pitch;

    EngineRig rig (settings);
    const auto output = rig.runTracked (ramp (4 * step));

    ASSERT_EQ (rig.events.size(), 4u);
    for (int boundary = 0; boundary < 4; ++boundary)
    {
        EXPECT_EQ (rig.events[(size_t) boundary].sample, boundary * step);
        EXPECT_EQ (rig.events[(size_t) boundary].kind, c.kind);
    }

    // Away from the crossfades at the ends of each step and the window around a
    // wrap, only the replay is heard; the wrap itself is silent.
    for (int b = step; b < 4 * step; b += step)
    {
        for (int k = fade; k < step - fade; ++k)
        {
            if (! c.wrapsHalfway || std::abs (k - step / 2) > fade / 2)
            {
                ASSERT_NEAR (rampPosition (output[(size_t) (b + k)]), c.position (b, k), 0.01) << b << " + " << k;
            }
        }
        if (c.wrapsHalfway)
        {
            EXPECT_LT (std::abs (output[(size_t) (b + step / 2 - 1)]), 1.0e-3f * (float) b * rampSlope) << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Engine, StepReplay,
                          ::testing::Values (
                              // The read phase advances before each read, so the first sample heard is the
                              // second-to-last of the previous step.
                              ReplayCase{ "Reverse", 1.0f, 0.5f, EventKind::reversedRepeat,
                                          [] (int b, int k) { return (double) (b - 2 - k); }, false },
                              // An octave up: the previous step twice over within the step.
                              ReplayCase{ "OctaveUp", 0.0f, 1.0f, EventKind::pitchedRepeat,
                                          [] (int b, int k) { return (double) (b - step + (2 * (k + 1)) % step); },
                                          true }),
                          CaseName());

TEST (StepEffects, TapeStopsOrStartsAtEveryBoundary)
{
    auto settings = stepEffects();
    settings.tape = 1.0f;
    EngineRig rig (settings);
    const auto output = rig.runTracked (ramp (10 * step));

    ASSERT_EQ (rig.events.size(), 10u);
    for (const auto& event : rig.events)
        EXPECT_EQ (event.kind, EventKind::tape);

    // Halfway through the step the tape runs at half speed and half level, and has
    // either fallen a quarter step behind (stop) or covered a quarter step (start).
    constexpr int k = step / 2;
    const double startedDistance = (double) k * (k - 1) / (2.0 * step);
    const double stoppedDistance = k - startedDistance;

    int stops = 0, starts = 0;
    for (int b = step; b < 10 * step; b += step)
    {
        const float heard = output[(size_t) (b + k)];
        const double stopped = 0.5 * (b + stoppedDistance) * rampSlope;
        const double started = 0.5 * (b + startedDistance) * rampSlope;

        if (std::abs (heard - stopped) < 1.0e-4 * stopped)
            ++stops;
        else if (std::abs (heard - started) < 1.0e-4 * started)
            ++starts;
        else
            ADD_FAILURE() << "step at " << b << " heard " << heard << ", neither " << stopped << " nor " << started;
    }

    EXPECT_GE (stops, 2);
    EXPECT_GE (starts, 2);
}

TEST (StepEffects, FilterSweepsTheWholeOutputOncePerStep)
{
    auto settings = stepEffects();
    settings.filter = -1.0f;
    EngineRig rig (settings);

    std::vector<float> input ((size_t) (4 * step));
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = n % 2 == 0 ? 0.3f : -0.3f;
    const auto output = rig.runTracked (input);

    EXPECT_TRUE (rig.events.empty());

    const auto level = [&output] (int from, int to)
    {
        double sum = 0.0;
        for (int n = from; n < to; ++n)
            sum += (double) output[(size_t) n] * output[(size_t) n];
        return std::sqrt (sum / (to - from));
    };

    for (int b = step; b < 4 * step; b += step)
        EXPECT_GT (level (b + 200, b + 1200), 3.0 * level (b + step - 1200, b + step - 200)) << b;
}

TEST (StepEffects, SwitchingModesFadesOutWhatWasPlaying)
{
    auto settings = stepEffects();
    settings.reverseChance = 1.0f;
    settings.amount = 0.0f;
    EngineRig rig (settings);

    // Repeats on in the middle of a reversed step: the reverse fades out.
    rig.run (ramp (step + 3000));
    rig.settings.repeatOn = true;
    auto output = rig.run (ramp (step - 3000, step + 3000));
    EXPECT_NE (output[fade / 2], softClip ((float) (step + 3000 + fade / 2) * rampSlope));
    for (size_t n = fade; n < output.size(); ++n)
        ASSERT_EQ (output[n], softClip ((float) (step + 3000 + (int) n) * rampSlope)) << n;

    // Repeats off in the middle of a voice: it stops and the dry signal returns.
    rig.settings.amount = 1.0f;
    rig.run (ramp (3000, 2 * step));
    rig.settings.repeatOn = false;
    rig.settings.reverseChance = 0.0f;
    output = rig.run (ramp (step - 3000, 2 * step + 3000));
    for (size_t n = 2 * fade; n < output.size(); ++n)
        ASSERT_EQ (output[n], (float) (2 * step + 3000 + (int) n) * rampSlope) << n;
}
