#include "engine/CaptureRing.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The click scan skips every block of the ring whose bound is below the peak it has
// found, so a bound under any level recorded in its block makes it miss the peak.
TEST (CaptureRing, EveryBlockBoundCoversTheLevelsRecordedInItsBlock)
{
    // No multiple of the block size, so the last block is a short one.
    constexpr int length = 1000;
    CaptureRing ring;
    ring.prepare (length);

    // Bursts of loud samples among quiet ones, so that the block being recorded often
    // holds new samples louder or quieter than the old ones after them.
    juce::Random random (5);
    for (int n = 0; n < 3 * length; ++n)
    {
        const float level = random.nextInt (40) == 0 ? 0.9f : 0.01f * random.nextFloat();
        ring.record (random.nextBool() ? level : 0.5f * level, random.nextBool() ? -level : 0.5f * level);

        for (int block = 0; block < ring.blockCount(); ++block)
        {
            const int first = block * CaptureRing::blockSize;
            const int end = std::min (length, first + CaptureRing::blockSize);
            for (int i = first; i < end; ++i)
                ASSERT_GE (ring.blockBound (block), ring.levelAt ((size_t) i))
                    << "block " << block << ", position " << i << ", after " << n + 1 << " samples";
        }
    }
}

// A clear must silence everything recorded before it, wherever the input got:
// short of the end, just past a block, and once or more round; and it must not
// silence what is recorded after it.
TEST (CaptureRing, ClearingLeavesTheWholeRingSilentWhereverTheInputGot)
{
    constexpr int length = 1000;
    for (const int recorded : { 0, 1, 63, 64, 65, 999, 1000, 1001, 2500 })
    {
        CaptureRing ring;
        ring.prepare (length);
        for (int round = 0; round < 2; ++round)
        {
            for (int n = 0; n < recorded; ++n)
                ring.record (0.5f, -0.25f);
            ring.clear();

            EXPECT_EQ (ring.writePosition(), 0);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (ring.levelAt ((size_t) i), 0.0f) << recorded << " recorded, position " << i;
            for (int block = 0; block < ring.blockCount(); ++block)
                ASSERT_EQ (ring.blockBound (block), 0.0f) << recorded << " recorded, block " << block;

            // What the input records after the clear is heard, and only that: a read
            // between the last new sample and the next falls halfway to silence.
            constexpr int recordedAgain = 70;
            for (int n = 0; n < recordedAgain; ++n)
                ring.record (0.75f, 0.75f);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (ring.levelAt ((size_t) i), i < recordedAgain ? 0.75f : 0.0f)
                    << recorded << " recorded, position " << i;
            float left = 0.0f, right = 0.0f;
            ring.read (recordedAgain - 0.5, left, right);
            EXPECT_EQ (left, 0.375f);
            EXPECT_EQ (ring.blockBound (recordedAgain / CaptureRing::blockSize), 0.75f);
            EXPECT_EQ (ring.blockBound (recordedAgain / CaptureRing::blockSize + 1), 0.0f);
            ring.clear();
        }
    }
}
