#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// The largest magnitude among `count` finite samples, sample k being sampleAt (k).
// Their magnitudes order as their bits do, and a maximum of integers needs no chain
// of float comparisons: the loop takes several samples to an instruction.
template <typename SampleAt>
float peakMagnitudeOf (int count, SampleAt sampleAt) noexcept
{
    std::int32_t largest = 0;
    for (int k = 0; k < count; ++k)
        largest = std::max (largest, std::bit_cast<std::int32_t> ((float) sampleAt (k)) & 0x7fffffff);
    return std::bit_cast<float> (largest);
}

inline float peakMagnitude (const float* samples, int count) noexcept
{
    return peakMagnitudeOf (count, [samples] (int k) { return samples[k]; });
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
