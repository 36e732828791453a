#pragma once

#include <algorithm>
#include <cmath>

// The engine's fixed times, shared by its parts and by the tools that drive it.
namespace engineTiming
{
// Below this a step, a fade or a dip would be too few samples to shape; a host
// that reports less is run at it.
inline constexpr double lowestSampleRate = 8000.0;

// How much input the capture ring keeps: the longest past a repeat can reach.
inline constexpr double captureSeconds = 10.0;

inline int captureLength (double sampleRate) noexcept
{
    return (int) std::ceil (sampleRate * captureSeconds);
}

// Every crossfade, wrap window and release lasts at least this long, and never
// fewer than 8 samples.
inline constexpr double shortestFadeSeconds = 0.003;

inline int shortestFadeLength (double sampleRate) noexcept
{
    return std::max (8, (int) (sampleRate * shortestFadeSeconds));
}

// No repeat is shorter than this (nor than two crossfades).
inline constexpr double shortestRepeatSeconds = 0.008;

// Declick's window grows from the shortest at the least declick by the span at full.
inline constexpr double shortestDeclickWindowSeconds = 0.0005;
inline constexpr double declickWindowSpanSeconds = 0.0075;

// Punch's boost decays with this time constant, and its fade-in never lasts less
// than the shortest attack.
inline constexpr double punchDecaySeconds = 0.008;
inline constexpr double shortestPunchAttackSeconds = 0.001;

// The time constant of the one-pole glides that carry a control to each block's
// setting (ControlSmoothing.h).
inline constexpr double controlGlideSeconds = 0.01;

// The time constant of the editor's flash after each repeat or step effect.
inline constexpr double flashFadeSeconds = 0.06;
} // namespace engineTiming
