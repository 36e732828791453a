#include "EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace plinket::test;

// A pitched voice that follows straight on from another replays the earlier voice's
// slice in its first repeat, in place of a live pass. That slice may be longer than
// the voice's own or shorter (fewer repeats before, or an earlier voice let go by
// hold soon after it started, its slice ending where the input was recording and
// ten-second-old audio begins). With declick on, the repeat is dipped where what it
// plays clicks, and nowhere else: not where the ring beside the slice holds a click
// the repeat never reaches.
namespace
{
// Free-running "1/8" at 48 kHz with full declick: steps of 12000 samples, dips and
// fades of 8 ms, wrap windows of 3 ms, a ring of ten seconds.
constexpr int step = 12000;
constexpr int voiceLength = 2 * step;
constexpr int declickWindow = 384;
constexpr int fadeLength = declickWindow;
constexpr int wrapWindow = 144;
constexpr int ringLength = 480000;

// Voices start every two steps. The earlier voice starts when the ring is full, so
// past what it has recorded the ring still holds the input of ten seconds before.
constexpr int earlierVoiceStart = ringLength;

// The ramp names the position read; on top of it, bumps of 64 samples every 2600
// cover the ring where the earlier slice lies and beyond it, in the audio recorded
// ten seconds before as in the new. Each edge of a bump is a click. Their spacing
// divides no slice length, so a read a slice's length astray lands off the bumps.
constexpr float bumpLevel = 0.2f;
constexpr int bumpSpacing = 2600;
constexpr int firstBump = 700;
constexpr int bumpWidth = 64;
constexpr float clickJump = 0.5f * bumpLevel;

std::vector<float> bumpyRamp (int length)
{
    auto input = ramp (length);
    for (int n = 0; n < length; ++n)
        if (const int inRing = n % ringLength;
            inRing < 2 * step && (inRing + bumpSpacing - firstBump) % bumpSpacing < bumpWidth)
            input[(size_t) n] += bumpLevel;
    return input;
}

struct ReuseCase
{
    const char* name;
    int earlierRepeats; // the earlier voice's, which set its slice's length
    int repeats;        // the voice's own
    int holdAt;         // 0, or how far into its first step hold lets the earlier voice go
    float pitch;
    bool reversed;
};

void PrintTo (const ReuseCase& c, std::ostream* stream)
{
    *stream << c.name;
}

int sliceOf (int repeats)
{
    return std::min (step, voiceLength / repeats);
}

double rateOf (float pitch)
{
    return std::pow (2.0, ((double) pitch - 0.5) * 24.0 / 12.0);
}

// The voice's first repeat, replaying the earlier voice's slice.
struct ReplayedRepeat
{
    explicit ReplayedRepeat (const ReuseCase& c) :
        heardFrom (earlierVoiceStart + (c.holdAt > 0 ? c.holdAt : voiceLength)),
        firstSample (c.holdAt),
        length (sliceOf (c.repeats)),
        sliceLength (c.holdAt > 0 ? c.holdAt + 1 : sliceOf (c.earlierRepeats)),
        rate (rateOf (c.pitch)),
        reversed (c.reversed)
    {
    }

    double withinSlice (int k) const { return std::fmod (k * rate, (double) sliceLength); }

    // Where sample k of the repeat reads, from the earlier slice's start.
    double readAt (int k) const { return reversed ? sliceLength - 1 - withinSlice (k) : withinSlice (k); }

    int heardFrom;   // the output sample where the voice starts
    int firstSample; // the repeat sample it starts at: a voice started by hold starts where its step stands
    int length;
    int sliceLength;
    double rate;
    bool reversed;
};

// What the repeat plays at sample k at full gain: the linear ring read.
float plainRead (const std::vector<float>& input, const ReplayedRepeat& repeat, int k)
{
    const double position = repeat.readAt (k);
    const double below = std::floor (position);
    const auto i0 = (size_t) (earlierVoiceStart + (int) below);
    const auto frac = (float) (position - below);
    return (1.0f - frac) * input[i0] + frac * input[i0 + 1];
}

// The repeat samples where what the repeat plays jumps, read as the click scan reads
// the ring, without interpolation.
std::vector<int> jumpsPlayed (const std::vector<float>& input, const ReplayedRepeat& repeat)
{
    const auto recorded = [&] (int k)
    { return input[(size_t) (earlierVoiceStart + (int) std::floor (repeat.readAt (k)))]; };

    std::vector<int> jumps;
    for (int k = 1; k < repeat.length; ++k)
        if (std::abs (recorded (k) - recorded (k - 1)) > clickJump)
            jumps.push_back (k);
    return jumps;
}

class ReusedSliceDeclick : public ::testing::TestWithParam<ReuseCase>
{
};
} // namespace

TEST_P (ReusedSliceDeclick, DipsWhereWhatItPlaysClicksAndNowhereElse)
{
    const auto& c = GetParam();
    const ReplayedRepeat repeat (c);
    const auto input = bumpyRamp (repeat.heardFrom + repeat.length - repeat.firstSample);

    auto settings = plainSettings();
    settings.declick = 1.0f;
    settings.pitch = c.pitch;
    settings.reverseChance = c.reversed ? 1.0f : 0.0f;
    settings.repeats = c.earlierRepeats;

    // The voice starts on the block where its repeats are set, or where hold is pressed.
    EngineRig rig (settings);
    auto output = rig.run ({ input.begin(), input.begin() + repeat.heardFrom });
    if (c.holdAt > 0)
        rig.settings.hold = true;
    else
        rig.settings.repeats = c.repeats;
    const auto rest = rig.run ({ input.begin() + repeat.heardFrom, input.end() });
    output.insert (output.end(), rest.begin(), rest.end());

    const auto jumps = jumpsPlayed (input, repeat);
    const auto jumpWithin = [&] (int k, int before, int after)
    {
        return std::any_of (jumps.begin(), jumps.end(),
                            [&] (int jump) { return jump >= k - before && jump <= k + after; });
    };

    int plainSamples = 0, clicksDipped = 0;
    int dipsWithoutClick = 0, clicksHeard = 0;
    std::string firstFault;

    // Away from the repeat's fades and the wrap windows: a sample more than a dip's
    // width from every jump the repeat plays is heard as read, and a jump a dip's width
    // after the one before (so the scan counts it a click) is heard dipped.
    for (int k = repeat.firstSample + fadeLength; k < repeat.length - fadeLength - 1; ++k)
    {
        const double x = repeat.withinSlice (k);
        if (x < wrapWindow || repeat.sliceLength - x < wrapWindow)
            continue;

        const float heard = output[(size_t) (repeat.heardFrom + k - repeat.firstSample)];
        const float plain = plainRead (input, repeat, k);
        const auto note = [&] (int& count, const char* fault)
        {
            if (count++ == 0)
                firstFault += std::string (fault) + " at repeat sample " + std::to_string (k) + ": heard "
                              + std::to_string (heard) + ", plain " + std::to_string (plain) + "\n";
        };

        if (! jumpWithin (k, declickWindow, declickWindow))
        {
            ++plainSamples;
            if (std::abs (heard - plain) > 1.0e-6f)
                note (dipsWithoutClick, "dipped with no click played within a dip's width");
        }
        else if (jumpWithin (k, 0, 0) && ! jumpWithin (k, declickWindow, -1))
        {
            ++clicksDipped;
            if (std::abs (heard) > 0.5f * std::abs (plain))
                note (clicksHeard, "a click played without a dip");
        }
    }

    EXPECT_EQ (dipsWithoutClick, 0) << firstFault;
    EXPECT_EQ (clicksHeard, 0) << firstFault;
    EXPECT_GT (plainSamples, (repeat.length - repeat.firstSample) / 4) << "too little of the repeat is clear of clicks";
    EXPECT_GT (clicksDipped, 0) << "the repeat plays no click to dip";
}

// A tritone up or down, so that most reads fall between samples; a voice of four
// repeats has a slice of half a step, one of two repeats a whole step.
INSTANTIATE_TEST_SUITE_P (Engine, ReusedSliceDeclick,
                          ::testing::Values (ReuseCase{ "ShorterUp", 4, 2, 0, 0.75f, false },
                                             ReuseCase{ "ShorterDown", 4, 2, 0, 0.25f, false },
                                             ReuseCase{ "ShorterUpReversed", 4, 2, 0, 0.75f, true },
                                             ReuseCase{ "ShorterDownReversed", 4, 2, 0, 0.25f, true },
                                             ReuseCase{ "LongerUp", 2, 4, 0, 0.75f, false },
                                             ReuseCase{ "LongerDown", 2, 4, 0, 0.25f, false },
                                             ReuseCase{ "LongerUpReversed", 2, 4, 0, 0.75f, true },
                                             ReuseCase{ "LongerDownReversed", 2, 4, 0, 0.25f, true },
                                             ReuseCase{ "CutShortEarlyUp", 2, 2, 2400, 0.75f, false },
                                             ReuseCase{ "CutShortEarlyDownReversed", 2, 2, 2400, 0.25f, true },
                                             ReuseCase{ "CutShortLateUpReversed", 2, 2, 4800, 0.75f, true },
                                             ReuseCase{ "CutShortLateDown", 2, 2, 4800, 0.25f, false }),
                          CaseName());
