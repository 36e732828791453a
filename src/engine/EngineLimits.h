#pragma once

// Limits a setting to its range. A NaN from a misbehaving host lands on the lower
// limit instead of travelling on into read positions and lengths.
template <typename Value>
constexpr Value limited (Value value, Value lowest, Value highest) noexcept
{
    if (! (value >= lowest))
        return lowest;

    return value > highest ? highest : value;
}
