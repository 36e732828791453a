#pragma once

#include <cmath>
#include <numbers>

// Limits a setting to its range. A NaN from a misbehaving host lands on the lower
// limit instead of travelling on into read positions and lengths.
template <typename Value>
constexpr Value limited (Value value, Value lowest, Value highest) noexcept
{
    if (! (value >= lowest))
        return lowest;

    return value > highest ? highest : value;
}

// The remainder of a non-negative position within a length, as fmod gives it. Read
// positions rarely run more than one length past the start, and there a subtraction
// is exact and far cheaper than fmod.
inline double remainderWithin (double position, double length) noexcept
{
    if (position < length)
        return position;
    if (position < 2.0 * length)
        return position - length;
    return std::fmod (position, length);
}

// Rises from 0 at phase 0 to 1 at phase 1 along half a cosine period.
inline float raisedCosine (double phase) noexcept
{
    return (float) (0.5 - 0.5 * std::cos (std::numbers::pi * phase));
}

// The gain of a reader x samples into a slice that it wraps around: a raised
// cosine of `window` samples closes the slice's end and, once the reader has
// wrapped, reopens its start, so the jump between them is not heard.
inline float wrapWindow (double x, int sliceLength, int window, bool wrapped) noexcept
{
    const double toSliceEnd = sliceLength - x;
    if (toSliceEnd < window)
        return raisedCosine (toSliceEnd / window);
    if (x < window && wrapped)
        return raisedCosine (x / window);
    return 1.0f;
}

// The pitch setting spans two octaves down to two octaves up around its middle.
inline double semitonesOf (float pitch) noexcept
{
    return ((double) pitch - 0.5) * 24.0;
}

// Within a quarter semitone a voice still plays at its ratio but counts as unpitched.
inline bool isShifted (double semitones) noexcept
{
    return std::abs (semitones) > 0.25;
}
