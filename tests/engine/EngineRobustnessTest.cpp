/*
 * Two parameterised suites check the engine against bad input and bad settings. The first poisons
 * a stereo ramp with NaN and infinities, scrubs it with RepeatEngine::scrubInput, and requires the
 * output to equal, bit for bit, a run on a ramp holding zeros at those samples. The second builds
 * settings from huge, infinite, NaN or out-of-range values. It runs them free-running, then on a
 * host clock with hold switching and a loop jump. Every output sample must be finite and below 1
 * in magnitude.
 */
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plinket::test;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;
};

Stereo stereoRamp (int length)
{
    // The right channel is negated, so the two channels differ and any mixing or swap between them
    // changes the output.
    Stereo s{ ramp (length), ramp (length) };
    for (auto& sample : s.right)
        sample = -sample;
    return s;
}

void expectAllFinite (const std::vector<float>& samples)
{
    for (size_t n = 0; n < samples.size(); ++n)
        ASSERT_TRUE (std::isfinite (samples[n])) << n;
}

struct InputCase
{
    const char* name;
    EngineSettings settings;
};

EngineSettings withRepeatsAndFilter()
{
    auto s = plainSettings();
    // Every step repeats, since amount is 1 from plainSettings. Filter, pitch and declick all move
    // away from their plain values, so the poisoned samples reach a filtered, pitched, declicked
    // replay.
    s.filter = -1.0f;
    s.pitch = 1.0f;
    s.declick = 1.0f;
    return s;
}

EngineSettings stepEffectsWithFilter()
{
    auto s = plainSettings();
    // Repeats are off and every decision is reversed, so this case runs the step-effect path with
    // the filter set.
    s.repeatOn = false;
    s.reverseChance = 1.0f;
    s.filter = 1.0f;
    return s;
}

class EngineNonFiniteInput : public ::testing::TestWithParam<InputCase>
{
};
} // namespace

// A NaN or infinity from upstream, scrubbed the way the processor scrubs its input, is
// taken as silence: the engine must sound exactly as if the input had been 0 there,
// and stay finite ever after.
TEST_P (EngineNonFiniteInput, IsRecordedAndProcessedAsSilence)
{
    // 60000 samples are five eighth steps at 120 BPM. The poison falls early in the first step, on
    // both channels around 2000, and on both channels together mid-run at 30000.
    constexpr int length = 60000;
    auto poisoned = stereoRamp (length);
    auto clean = stereoRamp (length);

    // Each bad value in the poisoned input has a 0 at the same index in the reference, so the two
    // inputs differ only where scrubbing must make them equal.
    const auto poison = [&] (std::vector<float>& channel, std::vector<float>& reference, int n, float value)
    {
        channel[(size_t) n] = value;
        reference[(size_t) n] = 0.0f;
    };
    for (int n = 1000; n < 1010; ++n)
        poison (poisoned.left, clean.left, n, notANumber);
    poison (poisoned.right, clean.right, 2000, infinity);
    poison (poisoned.left, clean.left, 2001, -infinity);
    poison (poisoned.left, clean.left, 30000, notANumber);
    poison (poisoned.right, clean.right, 30000, notANumber);

    // Scrubbing happens outside the engine, before the rig runs, just as the processor does it.
    RepeatEngine::scrubInput (poisoned.left.data(), length);
    RepeatEngine::scrubInput (poisoned.right.data(), length);
    EngineRig poisonedRig (GetParam().settings);
    EngineRig cleanRig (GetParam().settings);
    poisonedRig.runStereo (poisoned.left, poisoned.right);
    cleanRig.runStereo (clean.left, clean.right);

    expectAllFinite (poisoned.left);
    expectAllFinite (poisoned.right);
    for (size_t n = 0; n < (size_t) length; ++n)
    {
        // Exact equality: scrubbed input must leave no trace in any later output sample.
        ASSERT_EQ (poisoned.left[n], clean.left[n]) << n;
        ASSERT_EQ (poisoned.right[n], clean.right[n]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Engine, EngineNonFiniteInput,
                          ::testing::Values (InputCase{ "PitchedFilteredRepeats", withRepeatsAndFilter() },
                                             InputCase{ "FilteredStepEffects", stepEffectsWithFilter() }),
                          CaseName());

namespace
{
struct ExtremeCase
{
    const char* name;
    EngineSettings settings;
    double sampleRate;
    double bpm;
};

// Choices arrive as any index a caller casts, not only the ones that name a choice.
EngineSettings everything (float value, int integer, bool repeatOn)
{
    // Every float field gets the value. The step rate, repeats, seed, pattern and length all get
    // the integer, whether or not it names an enumerator.
    EngineSettings s;
    s.amount = value;
    s.rate = static_cast<StepRate> (integer);
    s.repeats = integer;
    s.reverseChance = value;
    s.pitch = value;
    s.seed = integer;
    s.declick = value;
    s.punch = value;
    s.glide = value;
    s.tape = value;
    s.filter = value;
    s.pattern = static_cast<TriggerPattern> (integer);
    s.repeatOn = repeatOn;
    s.length = static_cast<SliceLength> (integer);
    s.roll = value;
    s.fade = value;
    s.snip = value;
    s.crush = value;
    return s;
}

// Slow steps at the lowest rate make slices and fixed lengths press against the
// ring's limits.
EngineSettings longestEverything()
{
    auto s = everything (1.0f, 5, true);
    s.rate = StepRate::whole;
    s.pattern = TriggerPattern::accel;
    s.length = SliceLength::twoBars;
    s.repeats = 16;
    s.punch = 0.0f;
    return s;
}

class ExtremeSettings : public ::testing::TestWithParam<ExtremeCase>
{
};
} // namespace

TEST_P (ExtremeSettings, KeepTheOutputFiniteAndBounded)
{
    const auto& c = GetParam();
    EngineRig rig (c.settings, c.sampleRate);
    // The chunk is half a second but at least 24000 samples: 8000 Hz gives 24000, and 192000 Hz
    // gives 96000.
    const int chunk = std::max ((int) c.sampleRate / 2, 24000);

    // Free-running, then on the host clock from a negative position, with hold
    // switching and a loop jump, so every trigger path runs.
    std::vector<float> output;
    const auto runChunk = [&] (int count)
    {
        // Each chunk's ramp starts at samplesDone, so the input stays one continuous ramp across
        // all twelve chunks.
        const auto part = rig.run (ramp (count, (int) rig.samplesDone), 480);
        output.insert (output.end(), part.begin(), part.end());
    };

    for (int pass = 0; pass < 6; ++pass)
    {
        // Hold is off on even passes and on on odd ones, so it switches at every chunk edge.
        rig.settings.hold = pass % 2 == 1;
        runChunk (chunk);
    }
    // At 48 kHz and 120 BPM each 24000-sample chunk advances one quarter note. Passes 0 to 2 take
    // ppq from −3.7 to −0.7, then pass 3 jumps to 1.3.
    rig.startTransport (-3.7, c.bpm);
    for (int pass = 0; pass < 6; ++pass)
    {
        // The last free-running pass ended with hold on, and pass 0 here keeps it on across the
        // transport start before it toggles again.
        rig.settings.hold = pass % 2 == 0;
        if (pass == 3)
            rig.jumpTo (1.3);
        runChunk (chunk);
    }

    expectAllFinite (output);
    for (float sample : output)
        ASSERT_LT (std::abs (sample), 1.0f);
}

// Cases pair the extreme settings with sample rates from 8000 to 192000 Hz and tempos from 5 to
// 990 BPM.
INSTANTIATE_TEST_SUITE_P (
    Engine, ExtremeSettings,
    ::testing::Values (
        ExtremeCase{ "AllHuge", everything (1.0e9f, std::numeric_limits<int>::max(), true), 48000.0, 120.0 },
        ExtremeCase{ "AllHugeNegative", everything (-1.0e9f, std::numeric_limits<int>::min(), true), 48000.0, 120.0 },
        ExtremeCase{ "AllInfinite", everything (infinity, std::numeric_limits<int>::max(), true), 44100.0, 990.0 },
        ExtremeCase{ "AllMinusInfinite", everything (-infinity, -1, true), 96000.0, 5.0 },
        ExtremeCase{ "AllNaN", everything (notANumber, 3, true), 48000.0, 120.0 },
        ExtremeCase{ "StepEffectsAllHuge", everything (1.0e9f, 7, false), 48000.0, 120.0 },
        ExtremeCase{ "StepEffectsAllHugeNegative", everything (-1.0e9f, -7, false), 48000.0, 120.0 },
        ExtremeCase{ "LongestAtTheLowestRate", longestEverything(), 8000.0, 5.0 },
        ExtremeCase{ "LongestAtAHighRate", longestEverything(), 192000.0, 5.0 }),
    CaseName());
