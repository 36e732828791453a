#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// An input that says, in every output sample, when the audio it plays was
// recorded: the tests find repeat starts and read positions with it.
namespace plinket::test
{
// Stereo audio, channel by channel.
struct Stereo
{
    std::vector<float> left, right;
    int size() const { return (int) left.size(); }
};

// A slow quadrature pair (sine left, cosine right) whose angle says when each
// sample was recorded, whatever gain both sides share; one turn, 20 s at
// 48 kHz, is longer than any render.
constexpr double probePeriod = 20.0 * 48000.0;
constexpr float probeLevel = 0.25f;

inline Stereo probe (int length)
{
    Stereo audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        const auto angle = 2.0 * std::numbers::pi * i / probePeriod;
        audio.left[(size_t) i] = probeLevel * (float) std::sin (angle);
        audio.right[(size_t) i] = probeLevel * (float) std::cos (angle);
    }
    return audio;
}

// The input sample each output sample was recorded at.
inline double recordedAt (const Stereo& audio, int i)
{
    auto angle = std::atan2 ((double) audio.left[(size_t) i], (double) audio.right[(size_t) i]);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    return angle / (2.0 * std::numbers::pi) * probePeriod;
}

// The samples at which the output jumps back to earlier input: repeat starts.
inline std::vector<int> jumpsBack (const Stereo& audio)
{
    std::vector<int> jumps;
    for (int i = 1; i < audio.size(); ++i)
        if (recordedAt (audio, i) < recordedAt (audio, i - 1) - 100.0)
            jumps.push_back (i);
    return jumps;
}

// The repeat starts of one render that the other has none within `tolerance`
// samples of, both ways round; `firstMiss` tells the first.
inline int unmatchedStarts (const std::vector<int>& expected, const std::vector<int>& actual, double tolerance,
                            std::string& firstMiss)
{
    int unmatched = 0;
    const auto countUnmatched = [&] (const std::vector<int>& starts, const std::vector<int>& others, const char* what)
    {
        for (const int start : starts)
            if (std::none_of (others.begin(), others.end(),
                              [&] (int other) { return std::abs (other - start) <= tolerance; }))
                if (unmatched++ == 0)
                    firstMiss = std::string (what) + " at sample " + std::to_string (start);
    };
    countUnmatched (expected, actual, "no repeat starts near the expected one");
    countUnmatched (actual, expected, "an unexpected repeat starts");
    return unmatched;
}
} // namespace plinket::test
