#include "EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plinket::test;

// The engine's trigger rules: what it decides at a step boundary from the
// seeded dice, the bar patterns and hold, and how a transport start or a loop
// jump sets them going again.
namespace
{
// What the engine should decide from a generator: three draws per decision, the
// first against the amount, the second against the reverse chance.
struct Decision
{
    bool triggers;
    EventKind kind;
};

std::vector<Decision> drawDecisions (juce::Random& random, int count, float amount, float reverseChance)
{
    std::vector<Decision> decisions;
    for (int k = 0; k < count; ++k)
    {
        const float r1 = random.nextFloat();
        const float r2 = random.nextFloat();
        random.nextFloat();
        decisions.push_back ({ r1 < amount, r2 < reverseChance ? EventKind::reversedRepeat : EventKind::repeat });
    }
    return decisions;
}

// The events expected when decision k falls on sample firstSample + k·step.
std::vector<EngineEvent> eventsFor (const std::vector<Decision>& decisions, int64_t firstSample, int64_t step)
{
    std::vector<EngineEvent> events;
    for (size_t k = 0; k < decisions.size(); ++k)
        if (decisions[k].triggers)
            events.push_back ({ firstSample + (int64_t) k * step, decisions[k].kind, true });
    return events;
}

std::vector<EngineEvent> eventsFrom (const EngineRig& rig, int64_t from)
{
    std::vector<EngineEvent> result;
    for (const auto& event : rig.events)
        if (event.sample >= from)
            result.push_back ({ event.sample - from, event.kind, event.startsVoice });
    return result;
}

void expectSameEvents (const std::vector<EngineEvent>& actual, const std::vector<EngineEvent>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].sample, expected[i].sample) << "event " << i;
        EXPECT_EQ (actual[i].kind, expected[i].kind) << "event " << i;
    }
}
} // namespace

TEST (StepDecisions, FollowTheSeededGeneratorThreeDrawsPerStep)
{
    auto settings = oneStepVoices();
    settings.amount = 0.5f;
    settings.reverseChance = 0.5f;
    settings.rate = StepRate::eighth;

    EngineRig rig (settings);
    rig.runTracked (ramp (5 * stepAt120 + 100));

    // A new seed takes effect at the very next boundary, without a reset.
    rig.settings.seed = 7;
    rig.runTracked (ramp (5 * stepAt120 - 100));

    juce::Random first (42), second (7);
    auto expected = eventsFor (drawDecisions (first, 6, 0.5f, 0.5f), 0, stepAt120);
    const auto afterChange = eventsFor (drawDecisions (second, 4, 0.5f, 0.5f), 6 * stepAt120, stepAt120);
    expected.insert (expected.end(), afterChange.begin(), afterChange.end());

    ASSERT_FALSE (expected.empty());
    expectSameEvents (rig.events, expected);
}

TEST (StepDecisions, EveryTransportStartReplaysTheSameTriggers)
{
    auto settings = oneStepVoices();
    settings.amount = 0.5f;
    settings.reverseChance = 0.5f;

    EngineRig rig (settings);
    rig.startTransport (0.0);
    rig.runTracked (ramp (10 * stepAt120));
    const auto firstRun = eventsFrom (rig, 0);

    rig.stopTransport();
    rig.runTracked (ramp (3 * stepAt120 + 5000));

    const auto restart = rig.samplesDone;
    rig.startTransport (0.0);
    rig.runTracked (ramp (10 * stepAt120));

    juce::Random generator (42);
    const auto expected = eventsFor (drawDecisions (generator, 10, 0.5f, 0.5f), 0, stepAt120);
    ASSERT_GT (expected.size(), 2u);
    ASSERT_LT (expected.size(), 10u);
    expectSameEvents (firstRun, expected);
    expectSameEvents (eventsFrom (rig, restart), expected);
}

TEST (StepDecisions, LoopJumpReevaluatesTheStepWithFreshDraws)
{
    auto settings = oneStepVoices();
    settings.amount = 0.5f;
    settings.reverseChance = 0.5f;

    EngineRig rig (settings);
    rig.startTransport (0.0);
    rig.runTracked (ramp (7 * stepAt120 + stepAt120 / 2));

    const auto jump = rig.samplesDone;
    rig.jumpTo (0.0);
    rig.runTracked (ramp (6 * stepAt120));

    // The jump continues the sequence: eight decisions before it, six after.
    juce::Random generator (42);
    const auto beforeJump = drawDecisions (generator, 8, 0.5f, 0.5f);
    const auto afterJump = drawDecisions (generator, 6, 0.5f, 0.5f);
    auto expected = eventsFor (beforeJump, 0, stepAt120);
    const auto jumped = eventsFor (afterJump, jump, stepAt120);
    expected.insert (expected.end(), jumped.begin(), jumped.end());

    expectSameEvents (rig.events, expected);

    // Had the jump reseeded, the decisions after it would repeat the first ones.
    juce::Random reseeded (42);
    const auto replay = eventsFor (drawDecisions (reseeded, 6, 0.5f, 0.5f), jump, stepAt120);
    ASSERT_FALSE (jumped.size() == replay.size()
                  && std::equal (jumped.begin(), jumped.end(), replay.begin(),
                                 [] (const auto& a, const auto& b) { return a.kind == b.kind; }));
}

TEST (StepDecisions, LoopJumpStopsThePlayingVoiceAndSlicesAtTheNewPosition)
{
    auto settings = plainSettings();
    settings.repeats = 2; // live pass for one step, then one replay

    EngineRig rig (settings);
    rig.startTransport (0.0);
    auto output = rig.run (ramp (stepAt120 + 3000));

    const int jump = (int) rig.samplesDone;
    rig.jumpTo (0.0);
    const auto afterJump = rig.run (ramp (2 * stepAt120, jump));
    output.insert (output.end(), afterJump.begin(), afterJump.end());

    // Without the jump, the replay of the first slice would run on to sample 24000.
    for (int n = jump + 200; n < jump + stepAt120 - 200; n += 101)
        ASSERT_NEAR (rampPosition (output[(size_t) n]), n, 0.01) << "sample " << n;
    for (int n = jump + stepAt120 + 200; n < jump + 2 * stepAt120 - 200; n += 101)
        ASSERT_NEAR (rampPosition (output[(size_t) n]), n - stepAt120, 0.01) << "sample " << n;
}

namespace
{
struct PatternCase
{
    const char* name;
    TriggerPattern pattern;
    SliceLength length;
    std::vector<int64_t> startSteps;
};

class BarPatterns : public ::testing::TestWithParam<PatternCase>
{
};
} // namespace

TEST_P (BarPatterns, TriggerOnTheirSteps)
{
    const auto& c = GetParam();
    auto settings = oneStepVoices();
    settings.amount = 0.0f; // the dice never fire; only the pattern does
    settings.pattern = c.pattern;
    settings.length = c.length;

    EngineRig rig (settings);
    rig.startTransport (0.0);
    rig.runTracked (constant (16 * stepAt120 + 10, 0.1f));

    std::vector<int64_t> expected;
    for (auto step : c.startSteps)
        expected.push_back (step * stepAt120);
    EXPECT_EQ (rig.voiceStarts(), expected);
}

INSTANTIATE_TEST_SUITE_P (
    Engine, BarPatterns,
    ::testing::Values (
        // With AUTO the bar pattern takes the last beat of the bar: the last two eighths.
        PatternCase{ "EveryBar", TriggerPattern::everyBar, SliceLength::automatic, { 6, 7, 14, 15 } },
        PatternCase{ "EveryTwoBars", TriggerPattern::everyTwoBars, SliceLength::automatic, { 14, 15 } },
        PatternCase{ "FillFour", TriggerPattern::fillFour, SliceLength::automatic, { 3, 7, 11, 15 } },
        // A one-bar length makes every step eligible, from the transport start on; a
        // voice then lasts the bar, so the next one starts where it ends.
        PatternCase{ "EveryBarOneBarLength", TriggerPattern::everyBar, SliceLength::bar, { 0, 8, 16 } }),
    CaseName());

namespace
{
struct HoldCase
{
    const char* name;
    int holdAtSample;
    double positionReadAt18000;
    double positionReadAt30000;
};

class HoldInStep : public ::testing::TestWithParam<HoldCase>
{
};
} // namespace

TEST_P (HoldInStep, StartsNowOrAtTheNextBoundary)
{
    const auto& c = GetParam();
    auto settings = plainSettings();
    settings.amount = 0.0f;
    settings.repeats = 2;

    EngineRig rig (settings);
    auto output = rig.run (ramp (c.holdAtSample));
    rig.settings.hold = true;
    const auto rest = rig.run (ramp (36000 - c.holdAtSample, c.holdAtSample));
    output.insert (output.end(), rest.begin(), rest.end());

    EXPECT_NEAR (rampPosition (output[18000]), c.positionReadAt18000, 0.01);
    EXPECT_NEAR (rampPosition (output[30000]), c.positionReadAt30000, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Engine, HoldInStep,
                          ::testing::Values (
                              // Early in the step: the slice begins at the step start (sample 0) and replays during
                              // the second step; while hold stays on, the next voice starts as soon as it ends.
                              HoldCase{ "FirstHalf", 3000, 6000.0, 30000.0 },
                              // Late in the step: the slice begins at the next boundary and replays in the third step.
                              HoldCase{ "SecondHalf", 9000, 18000.0, 18000.0 }),
                          CaseName());
