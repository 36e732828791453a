#include "DeclickRender.h"
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace plinket::test
{
namespace
{
// Beats with sharp attacks, hard steps that the scan must find, stretches of
// near-silence it must leave alone, and a right channel that differs from the left.
StereoRender beats (int length, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586;
    juce::Random noise (99);
    StereoRender audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, 0.5);
        const double inEighth = std::fmod (t, 0.125);
        const double kick = std::sin (twoPi * 55.0 * inBeat) * std::exp (-inBeat / 0.08);
        const double hat = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inEighth / 0.01);
        const double bass = 0.25 * std::sin (twoPi * (70.0 + 40.0 * std::floor (std::fmod (t, 2.0))) * t);
        const double step = std::fmod (t, 0.58) < 0.29 ? 0.3 : -0.3;
        const bool nearSilence = std::fmod (t, 9.0) > 6.5 && std::fmod (t, 9.0) < 7.5;

        const double left = (0.5 * kick + 0.15 * hat + bass + step) * (nearSilence ? 1.0e-7 : 1.0);
        audio.left[(size_t) i] = (float) left;
    }

    for (int i = 0; i < length; ++i)
        audio.right[(size_t) i] =
            0.8f * audio.left[(size_t) std::max (0, i - 17)] + (float) (0.02 * (noise.nextDouble() - 0.5));
    return audio;
}

// Quiet noise with a jump every 300 samples or so, each between 0.05 and 0.09 high,
// so that the jumps straddle the click threshold of 8 % of a peak near 0.85; and
// single-sample spikes between 0.8 and 0.9, on either channel, which set that peak.
// The spikes sit at every other 1/32 note on average, on the note or a sample or two
// either side, where slices begin and end, and their heights vary, so which one the
// repeat reads decides where the threshold lies.
StereoRender spikes (int length, double sampleRate, double bpm)
{
    juce::Random random (7);
    StereoRender audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    double level = 0.0;

    for (size_t i = 0; i < (size_t) length; ++i)
    {
        if (random.nextInt (300) == 0)
        {
            const double height = 0.05 + 0.04 * random.nextDouble();
            level += level > 0.0 ? -height : height;
        }

        audio.left[i] = (float) (level + 0.004 * (random.nextDouble() - 0.5));
        audio.right[i] = (float) (0.9 * level + 0.004 * (random.nextDouble() - 0.5));
    }

    const double thirtySecond = 60.0 / bpm / 8.0 * sampleRate;
    for (double note = thirtySecond; note < length - 4; note += thirtySecond)
    {
        if (random.nextBool())
            continue;

        const auto i = (size_t) (std::llround (note) + random.nextInt (4) - 2);
        auto& channel = random.nextBool() ? audio.left[i] : audio.right[i];
        channel = (float) ((random.nextBool() ? 1.0 : -1.0) * (0.8 + 0.1 * random.nextDouble()));
    }
    return audio;
}
} // namespace

StereoRender declickTestSignal (const DeclickRender& job)
{
    const auto length = (int) (job.seconds * job.sampleRate);
    return job.material == Material::spikes ? spikes (length, job.sampleRate, job.bpm) : beats (length, job.sampleRate);
}

void PrintTo (const DeclickRender& render, std::ostream* stream)
{
    *stream << render.name;
}

namespace
{
EngineSettings declickSettings (int rateIndex, int repeats, double lengthBeats = 0.0)
{
    auto s = plainSettings();
    s.declick = 1.0f;
    s.rateIndex = rateIndex;
    s.repeats = repeats;
    s.lengthBeats = lengthBeats;
    s.lengthFixed = lengthBeats > 0.0;
    return s;
}

template <typename Change>
EngineSettings with (EngineSettings s, Change change)
{
    change (s);
    return s;
}

constexpr int rateHalf = 4, rateWhole = 5, rateEighth = 1, rateSixteenth = 2, rateThirtySecond = 3;
constexpr double twoBars = 8.0;

const DeclickRender renders[]{
    { "LongRepeatsAt40Bpm", 48000.0, 40.0, 30.0, 512, declickSettings (rateWhole, 1, twoBars) },
    { "LongReversedHalfNotes", 44100.0, 50.0, 25.0, 480,
      with (declickSettings (rateHalf, 2),
            [] (auto& s)
            {
                s.reverseChance = 1.0f;
                s.declick = 0.7f;
            }) },
    { "PitchedUpLongRepeats", 48000.0, 45.0, 25.0, 64,
      with (declickSettings (rateWhole, 2, twoBars), [] (auto& s) { s.pitch = 1.0f; }) },
    { "PitchedDownReversed", 96000.0, 60.0, 20.0, 256,
      with (declickSettings (rateHalf, 3),
            [] (auto& s)
            {
                s.pitch = 0.1f;
                s.reverseChance = 0.5f;
            }) },
    { "TapeWithPitch", 48000.0, 40.0, 30.0, 128,
      with (declickSettings (rateWhole, 4, twoBars),
            [] (auto& s)
            {
                s.tape = 0.5f; // tape repeats, which the scan leaves alone, between scanned ones
                s.pitch = 0.7f;
            }) },
    { "GlideRollAccel", 32000.0, 100.0, 15.0, 100,
      with (declickSettings (rateEighth, 12),
            [] (auto& s)
            {
                s.glide = 1.0f;
                s.roll = 0.7f;
                s.patternIndex = 4;
                s.reverseChance = 0.3f;
            }) },
    { "ShortRepeatsWorstCase", 48000.0, 120.0, 12.0, 64,
      with (declickSettings (rateEighth, 16),
            [] (auto& s)
            {
                s.pitch = 1.0f;
                s.glide = 1.0f;
                s.crush = 0.7f;
                s.filter = -0.8f;
            }) },
    // Each rate change makes a pitched voice replay the previous, shorter slice with
    // the new slice's length, reading ring positions the input is about to overwrite.
    { "PitchedVoicesAcrossRateChanges", 48000.0, 90.0, 20.0, 256,
      with (declickSettings (rateSixteenth, 4), [] (auto& s) { s.pitch = 0.85f; }),
      [] (EngineSettings& s, int block)
      {
          const int rates[]{ rateSixteenth, rateHalf, rateEighth, rateWhole };
          s.rateIndex = rates[(block / 150) % 4];
      } },
    // At 40 BPM a whole note makes the longest slice, a third of the ring. Switching
    // to it on a whole-note boundary makes a pitched voice replay the last sixteenth
    // with that slice, across the write position.
    { "LongestSlicesAfterSixteenths", 48000.0, 40.0, 30.0, 128,
      with (declickSettings (rateSixteenth, 1), [] (auto& s) { s.pitch = 0.85f; }),
      [] (EngineSettings& s, int block)
      {
          const double inCycle = std::fmod (block * 128 / 48000.0, 12.0);
          s.rateIndex = inCycle >= 6.0 && inCycle < 6.5 ? rateWhole : rateSixteenth;
      } },
    { "DeclickMovedWhileRepeatsPlay", 44100.0, 70.0, 20.0, 333,
      with (declickSettings (rateHalf, 2),
            [] (auto& s)
            {
                s.snip = 0.4f;
                s.fade = -0.6f;
            }),
      [] (EngineSettings& s, int block) { s.declick = (block / 41) % 2 == 0 ? 1.0f : 0.15f; } },
    { "HighSampleRate", 192000.0, 80.0, 8.0, 1024,
      with (declickSettings (rateHalf, 4), [] (auto& s) { s.reverseChance = 0.5f; }) },

    { "SpikesLongRepeats", 48000.0, 40.0, 25.0, 512, declickSettings (rateWhole, 1, twoBars), nullptr,
      Material::spikes },
    { "SpikesOctaveUp", 48000.0, 60.0, 20.0, 256,
      with (declickSettings (rateHalf, 2), [] (auto& s) { s.pitch = 1.0f; }), nullptr, Material::spikes },
    { "SpikesFifthUpReversed", 44100.0, 50.0, 20.0, 64,
      with (declickSettings (rateHalf, 3, twoBars),
            [] (auto& s)
            {
                s.pitch = 0.5f + 7.0f / 24.0f;
                s.reverseChance = 1.0f;
            }),
      nullptr, Material::spikes },
    { "SpikesPitchedDown", 96000.0, 70.0, 12.0, 480,
      with (declickSettings (rateHalf, 4),
            [] (auto& s)
            {
                s.pitch = 0.2f;
                s.reverseChance = 0.5f;
            }),
      nullptr, Material::spikes },
    { "SpikesTapeWithPitch", 48000.0, 40.0, 25.0, 128,
      with (declickSettings (rateWhole, 4, twoBars),
            [] (auto& s)
            {
                s.tape = 0.5f; // tape repeats, which the scan leaves alone, between scanned ones
                s.pitch = 0.62f;
            }),
      nullptr, Material::spikes },
    { "SpikesTapeOverShortSlices", 48000.0, 120.0, 20.0, 256,
      with (declickSettings (rateThirtySecond, 16, twoBars),
            [] (auto& s)
            {
                s.tape = 0.5f; // tape repeats, which the scan leaves alone, between scanned ones
                s.pitch = 1.0f;
                s.reverseChance = 0.5f;
            }),
      nullptr, Material::spikes },
    { "SpikesGlide", 32000.0, 90.0, 12.0, 200,
      with (declickSettings (rateEighth, 6),
            [] (auto& s)
            {
                s.glide = -0.8f;
                s.reverseChance = 0.4f;
            }),
      nullptr, Material::spikes },
    { "SpikesShortRepeatsOctaveUp", 48000.0, 120.0, 20.0, 64,
      with (declickSettings (rateSixteenth, 4),
            [] (auto& s)
            {
                s.pitch = 1.0f;
                s.reverseChance = 0.5f;
            }),
      nullptr, Material::spikes },
    { "SpikesShortRepeatsFourthUp", 44100.0, 120.0, 20.0, 64,
      with (declickSettings (rateSixteenth, 4),
            [] (auto& s)
            {
                s.pitch = 0.5f + 5.0f / 24.0f;
                s.reverseChance = 0.5f;
            }),
      nullptr, Material::spikes },
    { "SpikesPitchedVoicesAcrossRateChanges", 48000.0, 90.0, 20.0, 256,
      with (declickSettings (rateSixteenth, 4), [] (auto& s) { s.pitch = 0.9f; }),
      [] (EngineSettings& s, int block)
      {
          const int rates[]{ rateSixteenth, rateHalf, rateEighth, rateWhole };
          s.rateIndex = rates[(block / 150) % 4];
      },
      Material::spikes },
};

struct RenderName
{
    std::string operator() (const ::testing::TestParamInfo<DeclickRender>& info) const { return info.param.name; }
};

class ClickScanEquivalence : public ::testing::TestWithParam<DeclickRender>
{
};

// The index of the first sample whose bits differ, or -1.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t> (a[i]) != std::bit_cast<uint32_t> (b[i]))
            return (long) i;
    return -1;
}
} // namespace

TEST_P (ClickScanEquivalence, RendersBitForBitLikeTheStraightforwardScan)
{
    const auto& job = GetParam();
    ReferenceScanCounts counts;
    const auto expected = renderWithReferenceScan (job, counts);

    RepeatEngine engine;
    const auto actual = renderDeclick (engine, job);

    ASSERT_GT (counts.clicks, 0) << "the render never reaches a click dip";
    const auto left = firstDifference (expected.left, actual.left);
    const auto right = firstDifference (expected.right, actual.right);
    EXPECT_EQ (left, -1) << "left differs at sample " << left << " of " << expected.left.size();
    EXPECT_EQ (right, -1) << "right differs at sample " << right << " of " << expected.right.size();
}

INSTANTIATE_TEST_SUITE_P (Engine, ClickScanEquivalence, ::testing::ValuesIn (renders), RenderName());
} // namespace plinket::test
