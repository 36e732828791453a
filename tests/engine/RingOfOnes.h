#pragma once

#include "engine/ReleasedVoices.h"

namespace plinket::test
{
// A ring of ones, so that a sample of the wet pair is the sum of the gains playing.
inline CaptureRing ringOfOnes()
{
    CaptureRing ring;
    ring.prepare (4000);
    for (int n = 0; n < ring.length(); ++n)
        ring.record (1.0f, 1.0f);
    return ring;
}

// One sample of what the released voices play, left channel.
inline float renderOne (const CaptureRing& ring, ReleasedVoices& released)
{
    float left = 0.0f, right = 0.0f;
    released.render (ring, left, right);
    return left;
}
} // namespace plinket::test
