#pragma once

#include <cmath>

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
