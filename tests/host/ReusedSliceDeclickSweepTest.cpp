#include "support/HostSimulation.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

// Through the built VST3: a pitched, declicked voice that follows another replays
// the earlier voice's slice in its first repeat. Where that slice is shorter than
// the voice's own (fewer repeats before, or the earlier voice cut short by hold),
// the ring past its end holds audio the repeat never plays: recent input, or what
// was recorded ten seconds before. Each session is played twice, the second time
// with loud bumps in that audio alone; what the replayed repeats sound like must
// not change.

using plinket::test::BundleFormat;
using plinket::test::FakePlayHead;
using plinket::test::findParameter;
using plinket::test::HostedPlugin;
using plinket::test::hostNameOf;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int64_t stepSamples = 3000; // "1/32" at 120 BPM
constexpr float thirtySecondRate = 3.0f / 6.0f;
constexpr int64_t ringLength = 480000; // ten seconds

// Voices start on every other step (amount 1), each lasting two steps.
constexpr int64_t voiceLength = 2 * stepSamples;

constexpr float repeatsOf (int count)
{
    return (float) (count - 1) / 15.0f;
}

float toneAt (int64_t index)
{
    return 0.5f * (float) std::sin (2.0 * std::numbers::pi * 231.7 * (double) index / sampleRate);
}

// Bumps of 32 samples every 200, loud enough to be a click for the scan.
float bumpAt (int64_t indexInStretch)
{
    return indexInStretch % 200 < 32 ? 0.4f : 0.0f;
}

struct Stretch
{
    int64_t from, to;

    bool holds (int64_t sample) const { return sample >= from && sample < to; }
};

// A session: what the host changes at each block start, where the second take's
// bumps go, and the replayed repeats whose sound is compared.
struct Plan
{
    int64_t length = 0;
    std::function<void (juce::AudioProcessor&, int64_t firstSample)> beforeBlock;
    std::vector<Stretch> bumps;
    std::vector<Stretch> replays;
};

void set (juce::AudioProcessor& plugin, ParameterKey key, float normalised)
{
    if (auto* parameter = findParameter (plugin, key))
        parameter->setValueNotifyingHost (normalised);
    else
        ADD_FAILURE() << "no parameter " << hostNameOf (key);
}

// Cycles of two voices: one of four repeats (a slice of half a step), then one of
// two (a whole step), which replays the first one's half step. Past its end lies
// the rest of the first voice's step, recorded while that voice replayed its slice.
Plan fewerRepeatsBefore()
{
    constexpr int cycles = 10;
    constexpr int64_t cycle = 2 * voiceLength;
    Plan plan;
    plan.length = cycles * cycle;
    plan.beforeBlock = [] (juce::AudioProcessor& plugin, int64_t firstSample)
    {
        const auto inCycle = firstSample % cycle;
        set (plugin, ParameterKey::repeats, repeatsOf (inCycle >= stepSamples && inCycle < 3 * stepSamples ? 2 : 4));
    };
    for (int64_t start = 0; start < plan.length; start += cycle)
    {
        plan.bumps.push_back ({ start + stepSamples / 2 + 2, start + stepSamples });
        plan.replays.push_back ({ start + voiceLength, start + voiceLength + stepSamples });
    }
    return plan;
}

// Once the ring is full, hold lets a voice go at moments across the first half of
// its first step, every other voice; the voice hold starts replays what the one it
// let go had recorded. That ends on the sample the input records as the new voice
// starts: until then the ring held there, and holds past it, the input of ten
// seconds before, where the bumps go.
Plan cutShortByHold()
{
    constexpr int moments = 20;
    constexpr int64_t cycle = 2 * voiceLength;
    Plan plan;
    plan.length = ringLength + moments * cycle;

    std::vector<int64_t> holdAt;
    for (int moment = 0; moment < moments; ++moment)
    {
        const int64_t step = ringLength + moment * cycle;
        const int64_t offset = 300 + moment * 60;
        const int64_t pressed = (step + offset + blockSize - 1) / blockSize * blockSize;
        holdAt.push_back (pressed);
        plan.bumps.push_back ({ pressed - ringLength, step - ringLength + stepSamples });
        plan.replays.push_back ({ pressed, step + stepSamples });
    }

    plan.beforeBlock = [holdAt] (juce::AudioProcessor& plugin, int64_t firstSample)
    {
        set (plugin, ParameterKey::repeats, repeatsOf (2));
        const bool pressed = std::find (holdAt.begin(), holdAt.end(), firstSample) != holdAt.end();
        set (plugin, ParameterKey::hold, pressed ? 1.0f : 0.0f);
    };
    return plan;
}

struct Kind
{
    const char* name;
    float pitch;
    bool reversed;
};

struct SweepCase
{
    std::string name;
    Kind kind;
    std::function<Plan()> plan;
};

void PrintTo (const SweepCase& c, std::ostream* stream)
{
    *stream << c.name;
}

// Plays the session through a fresh instance, as a host plays a track from the top,
// and returns the left channel.
std::vector<float> play (const Kind& kind, const Plan& plan, bool withBumps)
{
    HostedPlugin plugin (BundleFormat::vst3, sampleRate, blockSize);
    if (! plugin)
    {
        ADD_FAILURE() << "the VST3 did not load";
        return {};
    }

    FakePlayHead playHead;
    plugin->setPlayHead (&playHead);
    set (*plugin, ParameterKey::amount, 1.0f);
    set (*plugin, ParameterKey::rate, thirtySecondRate);
    set (*plugin, ParameterKey::pitch, kind.pitch);
    set (*plugin, ParameterKey::reverse, kind.reversed ? 1.0f : 0.0f);
    set (*plugin, ParameterKey::declickPunch, 0.0f);
    plan.beforeBlock (*plugin, 0);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> heard;
    heard.reserve ((size_t) plan.length);
    for (int64_t first = 0; first < plan.length; first += blockSize)
    {
        plan.beforeBlock (*plugin, first);
        for (int i = 0; i < blockSize; ++i)
        {
            float sample = toneAt (first + i);
            for (const auto& stretch : plan.bumps)
                if (withBumps && stretch.holds (first + i))
                    sample += bumpAt (first + i - stretch.from);
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        plugin->processBlock (buffer, midi);
        heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        playHead.advance (blockSize, sampleRate);
    }

    plugin->releaseResources();
    return heard;
}

class ReusedSliceDeclickSweep : public ::testing::TestWithParam<SweepCase>
{
};
} // namespace

TEST_P (ReusedSliceDeclickSweep, AudioTheReplayNeverPlaysLeavesItAlone)
{
    const auto& c = GetParam();
    const auto plan = c.plan();
    const auto plain = play (c.kind, plan, false);
    const auto bumped = play (c.kind, plan, true);
    ASSERT_EQ (plain.size(), (size_t) plan.length);
    ASSERT_EQ (bumped.size(), (size_t) plan.length);

    int changed = 0;
    std::ostringstream where;
    for (const auto& replay : plan.replays)
    {
        int samples = 0;
        float largest = 0.0f;
        for (auto n = replay.from; n < replay.to; ++n)
            if (const float change = std::abs (bumped[(size_t) n] - plain[(size_t) n]); change > 0.0f)
            {
                ++samples;
                largest = std::max (largest, change);
            }
        if (samples > 0)
        {
            ++changed;
            where << "\n  replay from sample " << replay.from << ": " << samples << " samples change, by up to "
                  << largest;
        }
    }

    EXPECT_EQ (changed, 0) << changed << " of " << plan.replays.size()
                           << " replayed repeats change with audio they never play" << where.str();
}

namespace
{
std::vector<SweepCase> sweepCases()
{
    const Kind kinds[]{
        { "Up", 0.75f, false }, { "Down", 0.25f, false }, { "UpReversed", 0.75f, true }, { "DownReversed", 0.25f, true }
    };
    std::vector<SweepCase> cases;
    for (const auto& kind : kinds)
    {
        cases.push_back ({ std::string ("FewerRepeatsBefore") + kind.name, kind, fewerRepeatsBefore });
        cases.push_back ({ std::string ("CutShortByHold") + kind.name, kind, cutShortByHold });
    }
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Host, ReusedSliceDeclickSweep, ::testing::ValuesIn (sweepCases()),
                          [] (const auto& testInfo) { return testInfo.param.name; });
