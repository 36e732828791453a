#pragma once

#include "CaptureRing.h"
#include "EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A slice of the ring: where it starts, how long it is and which way it plays.
struct Slice
{
    int start = 0;
    int length = 0;
    bool reversed = false;

    // Where a reader x samples into the slice reads the ring.
    double ringPosition (const CaptureRing& ring, double x) const noexcept
    {
        return ring.positionInSlice (start, length, reversed, x);
    }

    void read (const CaptureRing& ring, double x, float& sL, float& sR) const noexcept
    {
        ring.read (ringPosition (ring, x), sL, sR);
    }

    // The window that closes a wrap: the shortest fade, or half the slice if that is shorter.
    int wrapWindowFor (int shortestFade) const noexcept { return std::min (shortestFade, length / 2); }

    // A reader x samples in, that may have wrapped around the slice already, heard
    // through raised-cosine windows of `window` samples that close the slice's end
    // and reopen its start, so the jump between them is not heard.
    float wrapGain (double x, bool wrapped, int window) const noexcept
    {
        const double toSliceEnd = length - x;
        if (toSliceEnd < window)
            return raisedCosine (toSliceEnd / window);
        if (x < window && wrapped)
            return raisedCosine (x / window);
        return 1.0f;
    }
};

// A read at a steady rate: `pos` samples played from `origin`, wrapping within the slice.
struct SliceReader
{
    Slice slice;
    double origin = 0.0;
    double rate = 1.0;
    int pos = 0;

    double travelled() const noexcept { return origin + pos * rate; }
    bool hasWrapped() const noexcept { return travelled() >= slice.length; }

    // Where in the slice the next sample reads.
    double position() const noexcept
    {
        const double x = travelled();
        return slice.length > 0 ? remainderWithin (x, slice.length) : x;
    }

    void read (const CaptureRing& ring, float& sL, float& sR) const noexcept { slice.read (ring, position(), sL, sR); }

    // How many samples the read takes before it wraps; forever at a standstill.
    double samplesBeforeWrap() const noexcept
    {
        return rate > 0.0 ? std::ceil ((slice.length - position()) / rate) : std::numeric_limits<double>::max();
    }
};

// A tape stop or start: over its read the speed falls from full to standstill, or
// rises from standstill to full, while the read travels on.
struct TapeMotion
{
    bool engaged = false;
    bool slowing = false;
    double travelled = 0.0;

    double speedAt (double progress) const noexcept { return slowing ? 1.0 - progress : progress; }
};
