#pragma once

#include <cmath>

// Unity gain up to a magnitude of 0.8, then a tanh knee that never reaches 1.0.
inline float softClip (float x) noexcept
{
    constexpr float threshold = 0.8f;
    constexpr float knee = 1.0f - threshold;
    const float magnitude = std::abs (x);

    if (magnitude <= threshold)
        return x;

    return std::copysign (threshold + knee * std::tanh ((magnitude - threshold) / knee), x);
}
