#pragma once

#include "EngineMath.h"

#include <algorithm>

// The DECLICK<>PUNCH control is one knob for two amounts: its middle does
// neither, and the further it turns towards an end the more it smooths every
// cut (left) or hits harder (right). The engine gets the two amounts apart,
// each from 0 to 1; the readout names the side and the amount.
namespace declickPunch
{
inline constexpr float middle = 0.5f;

// An amount at or below this is off: the knob rests a hair from its middle.
inline constexpr float off = 0.0005f;

struct Amounts
{
    float declick = 0.0f;
    float punch = 0.0f;
};

// Below the range means full declick; a NaN from a misbehaving host means neither.
constexpr Amounts split (float knob) noexcept
{
    if (knob < 0.0f)
        return { 1.0f, 0.0f };

    knob = std::min (knob, 1.0f);
    return { knob < middle ? (middle - knob) / middle : 0.0f, knob > middle ? (knob - middle) / middle : 0.0f };
}

// Either amount, limited to what split gives.
constexpr float withinRange (float amount) noexcept
{
    return limited (amount, 0.0f, 1.0f);
}
} // namespace declickPunch
