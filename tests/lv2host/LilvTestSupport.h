#pragma once

#include "host/LilvHost.h"
#include "support/HostedPlugin.h"
#include "support/ReadPositionProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
using test::unmatchedStarts;

// The ID lilv's host addresses a parameter by.
inline std::string idOf (ParameterKey key)
{
    return std::string (parameterRow (key).id);
}

// A setting, through LV2 by its ID in its own units and through VST3 by its
// name normalised; for a parameter that runs from 0 to 1 the two are the same.
struct Setting
{
    ParameterKey key;
    float plain;
    float normalised = plain;
};

// The session both formats are told: 100 BPM from the start, 150 BPM from about 2 s, and a loop
// jump back to the second quarter note at about 4 s. Each change happens at
// the start of the first block from its moment on.
struct Session
{
    double bpm = 100.0;
    double quarterNotes = 0.0;
    bool tempoChanged = false, jumped = false;

    // Returns true when the host tells the plug-in something new at this block.
    bool beforeBlock (int start)
    {
        if (! tempoChanged && start >= 2 * (int) sampleRate)
        {
            bpm = 150.0;
            tempoChanged = true;
            return true;
        }
        if (! jumped && start >= 4 * (int) sampleRate)
        {
            quarterNotes = 2.0;
            jumped = true;
            return true;
        }
        return start == 0;
    }

    void afterBlock (int count) { quarterNotes += count * bpm / (60.0 * sampleRate); }
};

// A VST3 host tells the whole position with every block.
class EveryBlockPlayHead : public juce::AudioPlayHead
{
public:
    explicit EveryBlockPlayHead (const Session& s) : session (s) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (session.bpm);
        info.setPpqPosition (session.quarterNotes);
        info.setIsPlaying (true);
        return info;
    }

private:
    const Session& session;
};

// The session through the VST3 in blocks of the sizes given, cycling, told the
// whole position with every block.
inline Stereo renderVst3 (const std::vector<Setting>& settings, const std::vector<int>& blockSizes, int length)
{
    test::HostedPlugin plugin (test::BundleFormat::vst3, sampleRate, maxBlock);
    if (! plugin)
        return {};
    Session session;
    EveryBlockPlayHead playHead (session);
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (sampleRate, maxBlock);
    for (const auto& s : settings)
        test::findParameter (*plugin, s.key)->setValue (s.normalised);

    auto audio = probe (length);
    juce::MidiBuffer midi;
    size_t n = 0;
    for (int start = 0; start < length;)
    {
        const int count = std::min (blockSizes[n++ % blockSizes.size()], length - start);
        session.beforeBlock (start);
        float* channels[] = { audio.left.data() + start, audio.right.data() + start };
        juce::AudioBuffer<float> block (channels, 2, count);
        plugin->processBlock (block, midi);
        session.afterBlock (count);
        start += count;
    }
    plugin->releaseResources();
    return audio;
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
