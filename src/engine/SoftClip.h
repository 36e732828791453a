#pragma once

#include "EngineMath.h"

#include <cmath>

// Below this magnitude the clipper passes a sample unchanged.
inline constexpr float softClipThreshold = 0.8f;

// Unity gain up to a magnitude of 0.8, then a tanh knee that never reaches 1.0.
inline float softClip (float x) noexcept
{
    constexpr float threshold = softClipThreshold;
    constexpr float knee = 1.0f - threshold;
    const float magnitude = std::abs (x);

    if (magnitude <= threshold)
        return x;

    return std::copysign (threshold + knee * std::tanh ((magnitude - threshold) / knee), x);
}

// Soft-clips a run in place. Most runs never reach the knee, and one that does not
// is left as it is after a single pass that looks for its peak.
inline void softClipRun (float* samples, int count) noexcept
{
    if (peakMagnitude (samples, count) <= softClipThreshold)
        return;

    for (int k = 0; k < count; ++k)
        samples[k] = softClip (samples[k]);
}
