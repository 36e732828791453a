/*
 * Checks that a tail voice released with 30, 144 or 400 samples left plays nonzero samples in the
 * released voices for exactly the lesser of those and the 144-sample fade, and that the tail
 * itself goes inactive.
 */
#include "engine/TailVoice.h"
#include "RingOfOnes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plinket::test;

// A tail is already fading; released, it ends no later than it would have.
TEST (TailVoice, AReleasedTailEndsWhereItWouldHaveEnded)
{
    const auto ring = ringOfOnes();
    constexpr int fadeLength = 144;

    for (int samplesLeft : { 30, fadeLength, 400 })
    {
        TailVoice tail;
        tail.takeOver ({ .reader = { .slice = { .start = 100, .length = 500 } }, .fade = 200, .end = samplesLeft });

        ReleasedVoices released;
        tail.releaseInto (released, fadeLength);
        EXPECT_FALSE (tail.isActive());

        int heard = 0;
        // The 1000-sample cap ends the loop even if a released voice never stops playing.
        while (released.anyPlaying() && heard < 1000)
        {
            EXPECT_GT (renderOne (ring, released), 0.0f) << samplesLeft << " samples left, sample " << heard;
            ++heard;
        }
        EXPECT_EQ (heard, std::min (samplesLeft, fadeLength)) << samplesLeft << " samples left";
    }
}
