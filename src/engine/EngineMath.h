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

inline constexpr double semitonesPerOctave = 12.0;

// The pitch setting spans two octaves, one down to one up, around its middle.
namespace pitchControl
{
inline constexpr double middle = 0.5;
inline constexpr double spanSemitones = 2.0 * semitonesPerOctave;
} // namespace pitchControl

inline double semitonesOf (float pitch) noexcept
{
    return ((double) pitch - pitchControl::middle) * pitchControl::spanSemitones;
}

// The playback rate that shifts by `semitones`.
inline double ratioOf (double semitones) noexcept
{
    return std::pow (2.0, semitones / semitonesPerOctave);
}

// Within a quarter semitone a voice still plays at its ratio but counts as unpitched.
inline bool isShifted (double semitones) noexcept
{
    return std::abs (semitones) > 0.25;
}
