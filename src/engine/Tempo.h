#pragma once

#include <cmath>

// The tempi the step clock follows. A tempo outside them is held at the nearer
// end, never swapped for another: a swapped tempo would disagree with the
// host's beat position, which keeps moving at the real one.
namespace tempo
{
constexpr double slowest = 5.0;
constexpr double fastest = 990.0;

// Until a host tells one, and where it tells none.
constexpr double assumed = 120.0;

// A tempo the clock can follow; a NaN or infinity, which has no nearer end, is
// `fallback` (the last good one, where the caller knows it).
inline double limited (double bpm, double fallback = assumed) noexcept
{
    if (! std::isfinite (bpm))
        return fallback;
    return bpm < slowest ? slowest : (bpm > fastest ? fastest : bpm);
}
} // namespace tempo
