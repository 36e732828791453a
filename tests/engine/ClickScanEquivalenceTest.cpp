#include "DeclickRender.h"
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace plinket::test
{
StereoRender declickTestSignal (const DeclickRender& job)
{
    constexpr double twoPi = 6.283185307179586;
    const auto length = (int) (job.seconds * job.sampleRate);
    juce::Random noise (99);
    StereoRender audio;
    audio.left.resize ((size_t) length);
    audio.right.resize ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / job.sampleRate;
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

constexpr int rateHalf = 4, rateWhole = 5, rateEighth = 1, rateSixteenth = 2;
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
                s.tape = 1.0f;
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
