#pragma once

#include <algorithm>

// The engine's fixed times, shared by its parts and by the tools that drive it.
namespace engineTiming
{
// Below this a step, a fade or a dip would be too few samples to shape; a host
// that reports less is run at it.
inline constexpr double lowestSampleRate = 8000.0;

// Every crossfade, wrap window and release lasts at least this long, and never
// fewer than 8 samples.
inline constexpr double shortestFadeSeconds = 0.003;

inline int shortestFadeLength (double sampleRate) noexcept
{
    return std::max (8, (int) (sampleRate * shortestFadeSeconds));
}
} // namespace engineTiming
