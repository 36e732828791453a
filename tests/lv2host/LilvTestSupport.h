#pragma once

#include "host/LilvHost.h"
#include "support/HostedPlugin.h"
#include "support/ReadPositionProbe.h"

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

using test::jumpsBack;
using test::probe;
using test::recordedAt;
using test::Stereo;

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
