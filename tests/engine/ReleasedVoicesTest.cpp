/*
 * Tests ReleasedVoices by rendering releases over a ring of ones, so each rendered sample is the
 * sum of the playing voices' gains. release builds a voice reading a 500-sample slice from 100 at
 * a given origin and rate. One test fills every slot and checks that a louder newcomer replaces
 * the quietest. The other checks that each release's gain never rises and how many samples it
 * lasts.
 */
#include "RingOfOnes.h"

#include <gtest/gtest.h>

using namespace plinket::test;

namespace
{
ReleasedVoice release (float level, int length, double origin = 0.0, double rate = 1.0)
{
    return { .reader = { .slice = { .start = 100, .length = 500 }, .origin = origin, .rate = rate },
             .level = level,
             .length = length };
}

} // namespace

TEST (ReleasedVoices, TheQuietestGivesWayWhenEverySlotIsTaken)
{
    const auto ring = ringOfOnes();
    ReleasedVoices released;
    float loudest = 0.0f;
    for (int slot = 0; slot < ReleasedVoices::slots; ++slot)
    {
        const float level = 0.3f + 0.05f * (float) slot;
        released.add (release (level, 100));
        loudest += level;
    }
    released.add (release (0.9f, 100));

    // The first sample sums every slot's level, minus the dropped 0.3 of slot 0, plus the new 0.9.
    EXPECT_FLOAT_EQ (renderOne (ring, released), loudest - 0.3f + 0.9f);

    for (int n = 1; n < 100; ++n)
        renderOne (ring, released);
    EXPECT_FALSE (released.anyPlaying());
}

// A release reads on at its speed; one that would pass its slice's end, where the
// read wraps to the slice's start, fades out by then instead.
TEST (ReleasedVoices, AReleaseEndsByItsSliceEnd)
{
    const auto ring = ringOfOnes();
    struct Case
    {
        double origin, rate;
        int heard;
    };
    // Origin 400 at rate 1 reaches the slice end after 100 samples, and at rate 2 after 50. 499.5
    // at rate 1.5 lasts 1. Rate 0 never moves, and origin 0 is far from the end, so both last the
    // full 144.
    for (const auto& c : { Case{ 0.0, 1.0, 144 }, Case{ 400.0, 1.0, 100 }, Case{ 400.0, 2.0, 50 },
                           Case{ 499.5, 1.5, 1 }, Case{ 300.0, 0.0, 144 } })
    {
        ReleasedVoices released;
        released.add (release (1.0f, 144, c.origin, c.rate));
        int heard = 0;
        float previous = 1.0f;
        while (released.anyPlaying())
        {
            const float gain = renderOne (ring, released);
            EXPECT_LE (gain, previous);
            previous = gain;
            ++heard;
        }
        EXPECT_EQ (heard, c.heard) << "from " << c.origin << " at rate " << c.rate;
    }
}
