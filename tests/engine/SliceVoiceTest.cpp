#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plinket::test;

// Free-running "1/8" at 48 kHz: steps of 12000 samples, a voice of two steps, and
// with four repeats a slice of 6000 samples, faded over 144 samples at its ends.
namespace
{
constexpr int step = 12000;
constexpr int slice = 6000;
constexpr int fade = 144;

std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Runs a ramp from sample 0 to `length`, reading the event kind after the first block.
std::vector<float> runRamp (EngineRig& rig, int length, EventKind& kindAfterFirstBlock)
{
    auto output = rig.run (ramp (480));
    kindAfterFirstBlock = rig.engine.eventKind();
    return concat (output, rig.run (ramp (length - 480, 480)));
}

void expectReads (const std::vector<float>& output, int sample, double position)
{
    ASSERT_NEAR (rampPosition (output[(size_t) sample]), position, 0.01) << "sample " << sample;
}

struct DirectionCase
{
    const char* name;
    float reverseChance;
    EventKind kind;
    bool reversed;
};

class RepeatDirection : public ::testing::TestWithParam<DirectionCase>
{
};
} // namespace

TEST_P (RepeatDirection, LivePassThenThreeReplaysOfTheSameSlice)
{
    const auto& c = GetParam();
    auto settings = plainSettings();
    settings.reverseChance = c.reverseChance;

    EngineRig rig (settings);
    auto kind = EventKind::none;
    const auto output = runRamp (rig, 2 * step + 2000, kind);
    EXPECT_EQ (kind, c.kind);

    for (int n = 0; n < slice - fade; ++n)
        expectReads (output, n, n);

    for (int repeat = 1; repeat < 4; ++repeat)
        for (int k = fade; k < slice - fade; ++k)
            expectReads (output, repeat * slice + k, c.reversed ? slice - 1 - k : k);

    // The voice took two steps; the next one starts with a live pass of its own.
    for (int n = 2 * step + fade; n < 2 * step + 2000; ++n)
        expectReads (output, n, n);
}

INSTANTIATE_TEST_SUITE_P (Engine, RepeatDirection,
                          ::testing::Values (DirectionCase{ "Forward", 0.0f, EventKind::repeat, false },
                                             DirectionCase{ "Reversed", 1.0f, EventKind::reversedRepeat, true }),
                          CaseName());

TEST (SliceVoice, OneRepeatIsOnlyTheLivePass)
{
    auto settings = plainSettings();
    settings.repeats = 1;

    EngineRig rig (settings);
    auto output = rig.run (ramp (480));
    rig.settings.amount = 0.0f;
    output = concat (output, rig.run (ramp (3 * step - 480, 480)));

    // Only the fade at the end of the pass and the dry gate's return touch the input.
    for (int n = 0; n < 3 * step; ++n)
        if (n < step - fade - 1 || n >= step + fade)
            expectReads (output, n, n);
}

namespace
{
// The gaps between the repeat starts of a voice are its repeat lengths; the last gap
// runs to the start of the next voice.
struct LengthCase
{
    const char* name;
    EngineSettings settings;
    std::vector<int64_t> eventGaps;
};

std::vector<int64_t> repeated (int64_t length, int count)
{
    return std::vector<int64_t> ((size_t) count, length);
}

std::vector<int64_t> joined (std::vector<int64_t> a, const std::vector<int64_t>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

EngineSettings withRepeats (int repeats, SliceLength length, TriggerPattern pattern = TriggerPattern::dice)
{
    auto s = plainSettings();
    s.repeats = repeats;
    s.length = length;
    s.pattern = pattern;
    return s;
}

class RepeatLengths : public ::testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P (RepeatLengths, FollowLengthAndPattern)
{
    const auto& c = GetParam();
    EngineRig rig (c.settings);

    int64_t nextVoice = 0;
    for (auto gap : c.eventGaps)
        nextVoice += gap;

    rig.runTracked (ramp ((int) nextVoice + 1));

    EXPECT_EQ (gaps (rig.repeatStarts (0, nextVoice + 1)), c.eventGaps);
}

INSTANTIATE_TEST_SUITE_P (
    Engine, RepeatLengths,
    ::testing::Values (
        LengthCase{ "OneBar", withRepeats (4, SliceLength::bar), repeated (6000, 16) },
        // 96000 is no multiple of 3428: the last repeat absorbs the 16 samples left over.
        LengthCase{ "OneBarWithRemainder", withRepeats (7, SliceLength::bar), joined (repeated (3428, 27), { 3444 }) },
        // Four full, four half and four quarter repeats; the voice ends after the twelfth,
        // at 14000, and the next starts on the boundary at 24000.
        LengthCase{ "AccelTwelve", withRepeats (12, SliceLength::automatic, TriggerPattern::accel),
                    joined (joined (repeated (2000, 4), repeated (1000, 4)), { 500, 500, 500, 10500 }) }),
    CaseName());

namespace
{
std::vector<int64_t> rolledRepeatLengths (float roll)
{
    auto settings = plainSettings();
    settings.roll = roll;
    EngineRig rig (settings);
    rig.runTracked (ramp (2 * step + 1));

    auto starts = rig.repeatStarts (0, 2 * step + 1);
    EXPECT_EQ (starts.back(), 2 * step);
    return gaps (starts);
}
} // namespace

TEST (SliceVoice, RollForwardShrinksRepeatsTowardsAnEighth)
{
    const auto lengths = rolledRepeatLengths (1.0f);

    ASSERT_GE (lengths.size(), 6u);
    EXPECT_EQ (lengths[0], slice); // the live pass
    EXPECT_EQ (lengths[1], slice); // no progress yet after the first repeat
    EXPECT_EQ (lengths[2], slice / 2);
    EXPECT_EQ (lengths[3], 2121); // 6000 / 2^1.5
    EXPECT_TRUE (std::is_sorted (lengths.rbegin(), lengths.rend()));
    EXPECT_LE (lengths.back(), slice / 8 + 50);
}

TEST (SliceVoice, RollBackwardStartsAtAnEighthAndGrows)
{
    const auto lengths = rolledRepeatLengths (-1.0f);

    ASSERT_GE (lengths.size(), 6u);
    EXPECT_EQ (lengths[0], slice);
    EXPECT_EQ (lengths[1], slice / 8);
    EXPECT_TRUE (std::is_sorted (lengths.begin() + 1, lengths.end()));
    EXPECT_GT (lengths.back(), slice / 2);
}

namespace
{
struct PitchCase
{
    const char* name;
    float pitch;
    EventKind kind;
    bool reusesPreviousSlice;
};

double ratioOf (float pitch)
{
    return std::pow (2.0, ((double) pitch - 0.5) * 24.0 / 12.0);
}

class Pitch : public ::testing::TestWithParam<PitchCase>
{
};
} // namespace

TEST_P (Pitch, RepeatsPlayAtThePitchRatio)
{
    const auto& c = GetParam();
    auto settings = plainSettings();
    settings.pitch = c.pitch;

    EngineRig rig (settings);
    auto kind = EventKind::none;
    const auto output = runRamp (rig, 2 * step + slice, kind);
    EXPECT_EQ (kind, c.kind);

    const double ratio = ratioOf (c.pitch);
    for (int k : { 500, 1500, 2500 })
        expectReads (output, slice + k, std::fmod (k * ratio, (double) slice));

    // The next voice follows straight on: pitched, it replays the previous slice
    // rather than the live input; within a quarter semitone it plays live.
    for (int k : { 500, 2500 })
        expectReads (output, 2 * step + k,
                     c.reusesPreviousSlice ? std::fmod (k * ratio, (double) slice) : 2 * step + k);
}

INSTANTIATE_TEST_SUITE_P (Engine, Pitch,
                          ::testing::Values (PitchCase{ "OctaveUp", 1.0f, EventKind::pitchedRepeat, true },
                                             PitchCase{ "OctaveDown", 0.0f, EventKind::pitchedRepeat, true },
                                             PitchCase{ "UnderAQuarterSemitone", 0.51f, EventKind::repeat, false },
                                             PitchCase{ "Centre", 0.5f, EventKind::repeat, false }),
                          CaseName());

TEST (SliceVoice, OctaveUpWrapsTheSliceUnderRaisedCosineWindows)
{
    auto settings = plainSettings();
    settings.pitch = 1.0f;
    EngineRig rig (settings);
    const auto output = rig.run (ramp (2 * slice));

    // At twice the speed the repeat reaches the slice end halfway through: the
    // window closes there and opens again on the restart.
    for (int k = fade + 10; k < slice / 2 - fade / 2 - 10; ++k)
        expectReads (output, slice + k, 2.0 * k);
    for (int k = slice / 2 + fade / 2 + 10; k < slice - fade; ++k)
        expectReads (output, slice + k, 2.0 * k - slice);

    EXPECT_LT (std::abs (output[slice + slice / 2 - 1]), 1.0e-5f); // 2 samples before the end
    EXPECT_NEAR (output[slice + slice / 2 + fade / 4], 0.5f * (fade / 2) * rampSlope, 1.0e-9f);
}

TEST (SliceVoice, GlideBendsEachRepeatTowardsTheOctave)
{
    auto settings = plainSettings();
    settings.glide = 1.0f;
    EngineRig rig (settings);
    auto kind = EventKind::none;
    const auto output = runRamp (rig, 2 * step, kind);
    EXPECT_EQ (kind, EventKind::glideRepeat);

    for (int repeat = 0; repeat < 4; ++repeat)
    {
        const double rate = std::pow (2.0, repeat / 3.0);
        for (int k : { 500, 1000, 2000 })
            expectReads (output, repeat * slice + k, k * rate);
    }
}

TEST (SliceVoice, TapeStopsOrStartsAfterEveryLivePass)
{
    auto settings = plainSettings();
    settings.tape = 1.0f;
    EngineRig rig (settings);

    // The tape repeat takes the rest of the voice: 18000 samples. Halfway through it
    // the speed is 0.5, and the read position has fallen behind (stop) or just
    // caught up a quarter (start) with the level following the speed.
    constexpr int tapeLength = 2 * step - slice;
    constexpr int k = 9000;
    const double progress = (double) k / (tapeLength - 1);
    const double startedDistance = (double) k * (k - 1) / (2.0 * (tapeLength - 1));
    const double stoppedDistance = k - startedDistance;

    int stops = 0, starts = 0;
    for (int voice = 0; voice < 10; ++voice)
    {
        const int voiceStart = voice * 2 * step;
        rig.run (ramp (480, voiceStart));
        EXPECT_EQ (rig.engine.eventKind(), EventKind::tape) << "voice " << voice;
        const auto output = rig.run (ramp (2 * step - 480, voiceStart + 480));

        const float heard = output[(size_t) (slice + k - 480)];
        const double stopped = (1.0 - progress) * (voiceStart + std::fmod (stoppedDistance, slice)) * rampSlope;
        const double started = progress * (voiceStart + startedDistance) * rampSlope;

        if (std::abs (heard - stopped) < 1.0e-4 * stopped)
            ++stops;
        else if (std::abs (heard - started) < 1.0e-4 * started)
            ++starts;
        else
            ADD_FAILURE() << "voice " << voice << " heard " << heard << ", neither " << stopped << " nor " << started;
    }

    EXPECT_GE (stops, 2);
    EXPECT_GE (starts, 2);
}

TEST (SliceVoice, AFinishingVoiceHandsOverToTheTail)
{
    // Sixteen repeats of 1500 samples. Hold in the first half of a step, 1600 samples
    // in, starts a live pass that can only reach back 1499 samples, so this voice ends
    // 101 samples after a step boundary, where hold starts the next one.
    auto settings = plainSettings();
    settings.amount = 0.0f;
    settings.repeats = 16;

    EngineRig rig (settings);
    auto output = rig.run (constant (1600, 0.5f));
    rig.settings.hold = true;
    output = concat (output, rig.run (constant (2 * step - 1600, 0.5f)));
    output = concat (output, rig.run (constant (slice, 0.0f)));

    // The new voice replays silence; what is heard is the old repeat fading out.
    for (int j = 0; j <= 100; ++j)
        ASSERT_NEAR (output[(size_t) (2 * step + j)], 0.5f * (float) (100 - j) / fade, 1.0e-6f) << j;
    for (int n = 2 * step + 101; n < 2 * step + slice; ++n)
        ASSERT_EQ (output[(size_t) n], 0.0f) << n;
}
