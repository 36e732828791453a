#pragma once

#include "engine/EngineSettings.h"

#include <algorithm>
#include <vector>

namespace plinket::test
{
// A run of the engine with declick on, rendered in full so that two engines can be
// compared sample for sample.
// What the engine is fed. Beats carry real transients; spikes put single loud
// samples that some read speeds step over next to jumps of every height around the
// click threshold, so that a peak found even slightly wrong moves some dip.
enum class Material
{
    beats,
    spikes
};

struct DeclickRender
{
    const char* name;
    double sampleRate;
    double bpm;
    double seconds;
    int blockSize;
    EngineSettings settings;
    // Moves settings between blocks, so a repeat can start under one setting and
    // play on under another.
    void (*automate) (EngineSettings& settings, int block) = nullptr;
    Material material = Material::beats;
};

struct StereoRender
{
    std::vector<float> left, right;
};

StereoRender declickTestSignal (const DeclickRender& job);

// Drives any engine with the RepeatEngine interface the way the processor does.
template <typename Engine>
StereoRender renderDeclick (Engine& engine, const DeclickRender& job)
{
    auto audio = declickTestSignal (job);
    auto settings = job.settings;
    engine.prepare (job.sampleRate);

    double ppq = 0.0;
    int block = 0;
    for (size_t start = 0; start < audio.left.size(); start += (size_t) job.blockSize, ++block)
    {
        const auto count = (int) std::min ((size_t) job.blockSize, audio.left.size() - start);
        if (job.automate != nullptr)
            job.automate (settings, block);

        engine.applySettings (settings);
        engine.process (audio.left.data() + start, audio.right.data() + start, count, job.bpm, ppq, true);
        ppq += count * job.bpm / (60.0 * job.sampleRate);
    }
    return audio;
}

// What the straightforward scan met during a render.
struct ReferenceScanCounts
{
    int scans = 0;  // repeats scanned with sound in them
    int clicks = 0; // clicks found in those repeats
};

// Renders with an engine built from the product's engine sources, except that its
// click scan is the straightforward one: the whole repeat, scanned in the sample
// the repeat starts.
StereoRender renderWithReferenceScan (const DeclickRender& job, ReferenceScanCounts& counts);
} // namespace plinket::test
