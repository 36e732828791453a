#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace plinket::test;

namespace
{
std::vector<int64_t> arithmetic (int64_t first, int64_t period, int count)
{
    std::vector<int64_t> values;
    for (int k = 0; k < count; ++k)
        values.push_back (first + k * period);
    return values;
}

struct GridCase
{
    const char* name;
    StepRate rate;
    TriggerPattern pattern;
    bool playing;
    double bpm;
    double startPpq;
    int64_t firstBoundary;
    int64_t period;
};

class StepGrid : public ::testing::TestWithParam<GridCase>
{
};
} // namespace

TEST_P (StepGrid, VoicesStartOnEveryStepBoundary)
{
    const auto& c = GetParam();
    auto settings = oneStepVoices();
    settings.rate = c.rate;
    settings.pattern = c.pattern;

    EngineRig rig (settings);
    if (c.playing)
        rig.startTransport (c.startPpq, c.bpm);
    else
        rig.bpm = c.bpm;

    rig.runTracked (ramp ((int) (c.firstBoundary + 5 * c.period + 10)));

    EXPECT_EQ (rig.voiceStarts(), arithmetic (c.firstBoundary, c.period, 6));
}

INSTANTIATE_TEST_SUITE_P (
    Engine, StepGrid,
    ::testing::Values (
        // From beat 0.3 the next eighth begins at beat 0.5, 0.2 beats = 4800 samples later;
        // the start itself is too late in its step and waits for that boundary.
        GridCase{ "EighthOnHostGrid", StepRate::eighth, TriggerPattern::dice, true, 120.0, 0.3, 4800, stepAt120 },
        GridCase{ "EighthFreeRunningIgnoresTempo", StepRate::eighth, TriggerPattern::dice, false, 90.0, 0.0, 0,
                  stepAt120 },
        GridCase{ "FreeEvery125ms", StepRate::free, TriggerPattern::dice, true, 90.0, 0.0, 0, 6000 },
        GridCase{ "TripletEighthOnHostGrid", StepRate::eighth, TriggerPattern::triplet, true, 120.0, 0.0, 0, 8000 },
        GridCase{ "TripletEighthFreeRunning", StepRate::eighth, TriggerPattern::triplet, false, 120.0, 0.0, 0, 8000 },
        GridCase{ "QuarterOnHostGrid", StepRate::quarter, TriggerPattern::dice, true, 120.0, 0.0, 0, 24000 }),
    CaseName());

class TempoAboveTheRange : public ::testing::TestWithParam<double>
{
};

// A tempo above the clock's range is held at its end: steps keep the length
// nearest the host's, and the host's position, which moves at its real tempo
// block after block, is never taken for a jump.
TEST_P (TempoAboveTheRange, RunsTheClockAtTheFastestTempo)
{
    auto settings = plainSettings();
    settings.repeats = 2;
    EngineRig rig (settings);
    rig.startTransport (0.0, GetParam());

    // The slice of the first step replays during the second.
    constexpr int clockStep = 1455; // an eighth at 990 BPM
    const auto output = rig.run (ramp (3 * clockStep), 512);
    for (int n = clockStep + 200; n < 2 * clockStep - 200; n += 7)
        ASSERT_NEAR (rampPosition (output[(size_t) n]), n - clockStep, 0.01) << "sample " << n;
}

INSTANTIATE_TEST_SUITE_P (Engine, TempoAboveTheRange, ::testing::Values (999.0, 1200.0));

// A host position no step number can hold (a damaged project, a buggy host)
// cannot be locked to; the engine runs its own clock as if the transport stood.
TEST (StepClock, AnAbsurdHostPositionRunsTheClockFree)
{
    auto settings = plainSettings();
    settings.amount = 1.0f;
    for (const double position : { 1.0e19, -1.0e19, 1.0e300 })
    {
        EngineRig stopped (settings), absurd (settings);
        absurd.startTransport (position);
        const auto input = ramp (30000);
        EXPECT_EQ (stopped.run (input), absurd.run (input)) << position;
    }
}

// Asking which step a sample lies in leaves the clock where it is; only advancing
// moves it on.
TEST (StepClock, AskingForTheStepLeavesTheFreeRunningClockAlone)
{
    StepClock clock;
    clock.prepare (rigSampleRate);
    const auto block = clock.forBlock (120.0, 0.0, false, StepRate::free, TriggerPattern::dice, SliceLength::automatic);

    std::vector<int64_t> boundaries;
    int64_t previous = StepClock::noStep;
    for (int n = 0; n < 4 * 6000; ++n)
    {
        const auto step = clock.stepAt (block, 0);
        ASSERT_EQ (clock.stepAt (block, 0), step) << n;
        if (step != previous)
            boundaries.push_back (n);
        previous = step;
        clock.advance (block);
    }
    EXPECT_EQ (boundaries, arithmetic (0, 6000, 4));
}

// What the clock makes of each block's position: a start, a jump, or the transport
// playing on. A position within a host's rounding of the clock's count plays on from
// the count, unless the host tells a new tempo with it.
TEST (StepClock, TellsTransportStartsAndJumpsAndKeepsItsCountThroughRounding)
{
    using Change = StepClock::HostChange;
    constexpr int blockSize = 480;
    constexpr double tick = 1.0 / 1920.0;
    const auto samples = [] (double count, double bpm) { return count * bpm / (rigSampleRate * 60.0); };

    struct Block
    {
        const char* what;
        bool playing;
        double bpm;
        std::optional<double> at; // else the clock's count, off by `offBy` beats
        double offBy;
        Change expected;
        bool keepsCount;
    };
    const Block blocks[]{
        { "stopped", false, 120.0, 0.0, 0.0, Change::none, false },
        { "started", true, 120.0, 1.0, 0.0, Change::started, false },
        { "on the count", true, 120.0, std::nullopt, 0.0, Change::none, false },
        { "a tick ahead", true, 120.0, std::nullopt, tick, Change::none, true },
        { "a tick and a half behind", true, 120.0, std::nullopt, -1.5 * tick, Change::none, true },
        { "a tick ahead at a new tempo", true, 100.0, std::nullopt, tick, Change::none, false },
        { "60 samples ahead", true, 100.0, std::nullopt, samples (60, 100.0), Change::none, false },
        { "130 samples ahead", true, 100.0, std::nullopt, samples (130, 100.0), Change::jumped, false },
        { "relocated", true, 100.0, 8.0, 0.0, Change::jumped, false },
        { "stopped again", false, 100.0, 8.0, 0.0, Change::none, false },
        { "started again", true, 100.0, 8.0, 0.0, Change::started, false },
    };

    StepClock clock;
    clock.prepare (rigSampleRate);
    double count = 0.0;
    for (const auto& b : blocks)
    {
        const double told = b.at.value_or (count + b.offBy);
        auto blockClock =
            clock.forBlock (b.bpm, told, b.playing, StepRate::eighth, TriggerPattern::dice, SliceLength::automatic);
        EXPECT_EQ (clock.follow (blockClock, blockSize), b.expected) << b.what;
        EXPECT_DOUBLE_EQ (blockClock.ppq, b.keepsCount ? count : told) << b.what;
        count = blockClock.ppq + samples (blockSize, b.bpm);
    }
}
