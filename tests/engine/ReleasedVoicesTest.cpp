#include "engine/ReleasedVoices.h"
#include "engine/TailVoice.h"

#include <gtest/gtest.h>

namespace
{
// A ring of ones, so that a sample of the wet pair is the sum of the gains playing.
CaptureRing ringOfOnes()
{
    CaptureRing ring;
    ring.prepare (4000);
    for (int n = 0; n < ring.length(); ++n)
        ring.record (1.0f, 1.0f);
    return ring;
}

ReleasedVoice release (float level, int length)
{
    return { .start = 100, .sliceLength = 500, .level = level, .length = length };
}

float renderOne (const CaptureRing& ring, ReleasedVoices& released)
{
    float left = 0.0f, right = 0.0f;
    released.render (ring, left, right);
    return left;
}
} // namespace

TEST (ReleasedVoices, TheQuietestGivesWayWhenEverySlotIsTaken)
{
    const auto ring = ringOfOnes();
    ReleasedVoices released;
    for (float level : { 0.9f, 0.2f, 0.5f, 0.7f, 0.6f })
        released.add (release (level, 100));

    EXPECT_FLOAT_EQ (renderOne (ring, released), 0.9f + 0.5f + 0.7f + 0.6f);

    for (int n = 1; n < 100; ++n)
        renderOne (ring, released);
    EXPECT_FALSE (released.anyPlaying());
}

// A tail is already fading; released, it ends no later than it would have.
TEST (TailVoice, AReleasedTailEndsWhereItWouldHaveEnded)
{
    const auto ring = ringOfOnes();
    constexpr int fadeLength = 144;

    for (int samplesLeft : { 30, fadeLength, 400 })
    {
        TailVoice tail;
        tail.takeOver ({ .start = 100, .sliceLength = 500, .fade = 200, .pos = 0, .end = samplesLeft });

        ReleasedVoices released;
        tail.releaseInto (released, fadeLength);
        EXPECT_FALSE (tail.isActive());

        int heard = 0;
        while (released.anyPlaying() && heard < 1000)
        {
            EXPECT_GT (renderOne (ring, released), 0.0f) << samplesLeft << " samples left, sample " << heard;
            ++heard;
        }
        EXPECT_EQ (heard, std::min (samplesLeft, fadeLength)) << samplesLeft << " samples left";
    }
}
