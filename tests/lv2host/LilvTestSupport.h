#pragma once

#include "host/LilvHost.h"
#include "support/HostedPlugin.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace plinket::lilvtest
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 1024;

inline std::string bundlePath()
{
    return test::bundleOf (test::BundleFormat::lv2).getFullPathName().toStdString();
}

inline const char* pluginUri()
{
    return PLINKET_LV2_URI;
}

// Stereo audio, channel by channel.
struct Stereo
{
    std::vector<float> left, right;
    int size() const { return (int) left.size(); }
};

// A slow quadrature pair (sine left, cosine right) whose angle says when each
// sample was recorded, whatever gain both sides share; one turn is longer
// than any render.
constexpr double probePeriod = 20.0 * sampleRate;
constexpr float probeLevel = 0.25f;

inline Stereo probe (int length)
{
    Stereo audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        const auto angle = 2.0 * M_PI * i / probePeriod;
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
        angle += 2.0 * M_PI;
    return angle / (2.0 * M_PI) * probePeriod;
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

// Runs `audio` through the instance in blocks of the sizes given, cycling;
// before each block `beforeBlock (start)` may queue messages.
inline void runInBlocks (lv2host::Instance& plugin, Stereo& audio, const std::vector<int>& blockSizes,
                         const std::function<void (int)>& beforeBlock = {})
{
    size_t next = 0;
    for (int start = 0; start < audio.size();)
    {
        const int count = std::min (blockSizes[next++ % blockSizes.size()], audio.size() - start);
        if (beforeBlock)
            beforeBlock (start);
        plugin.run (audio.left.data() + start, audio.right.data() + start, count);
        start += count;
    }
}
} // namespace plinket::lilvtest
