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

// A read through a slice, wrapping within it: `pos` samples played from `origin`,
// either at a steady `rate` or at a speed told sample by sample (a tape, a glide),
// which carries `origin` along while `rate` stays 0.
struct SliceReader
{
    Slice slice;
    double origin = 0.0;
    double rate = 1.0;
    int pos = 0;

    // A read from the start of `slice` that is told its speed sample by sample.
    static SliceReader atChangingSpeed (Slice slice) noexcept { return { .slice = slice, .rate = 0.0 }; }

    double travelled() const noexcept { return origin + pos * rate; }
    bool hasWrapped() const noexcept { return travelled() >= slice.length; }

    // Where in the slice the next sample reads.
    double position() const noexcept
    {
        const double x = travelled();
        return slice.length > 0 ? remainderWithin (x, slice.length) : x;
    }

    void read (const CaptureRing& ring, float& sL, float& sR) const noexcept { slice.read (ring, position(), sL, sR); }

    // Plays one sample on at the steady rate.
    void advance() noexcept { ++pos; }

    // Plays one sample on at `speed`, for a read at changing speed.
    void advance (double speed) noexcept
    {
        origin += speed;
        ++pos;
    }

    // The same read once it has played `samples` samples at its steady rate.
    SliceReader afterPlaying (int samples) const noexcept
    {
        SliceReader later = *this;
        later.pos = samples;
        return later;
    }

    // A read that goes on at a steady `speed` from where this one stands.
    SliceReader onwardAt (double speed) const noexcept
    {
        return { .slice = slice, .origin = position(), .rate = speed };
    }

    // How many samples the read takes before it wraps; forever at a standstill.
    double samplesBeforeWrap() const noexcept
    {
        return rate > 0.0 ? std::ceil ((slice.length - position()) / rate) : std::numeric_limits<double>::max();
    }
};

// The rate of a read at `ratio` bent by a glide of `octaves`, `progress` of the way
// from its start (0) to its end (1).
inline double glidedRate (double ratio, float octaves, double progress) noexcept
{
    return std::pow (2.0, octaves * progress) * ratio;
}

// A tape stop or start: over its read the speed falls from full to standstill, or
// rises from standstill to full.
struct TapeMotion
{
    bool engaged = false;
    bool slowing = false;

    double speedAt (double progress) const noexcept { return slowing ? 1.0 - progress : progress; }
};
