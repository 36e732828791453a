#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plinket::test;

// Free-running "1/8" at 48 kHz with four repeats: a 24000-sample voice of four
// 6000-sample repeats; repeat 1 starts at sample 6000.
namespace
{
constexpr int slice = 6000;
constexpr int voice = 24000;
constexpr int fade = 144;

struct EnvelopeCase
{
    const char* name;
    float declick;
    float punch;
    float amplitude;
    // Gain of the repeat at sample k, as pairs of k and gain.
    std::vector<std::pair<int, double>> gains;
};

// A slice that is `amplitude` for 3000 samples and then jumps to minus `amplitude`.
std::vector<float> squareSlices (float amplitude)
{
    std::vector<float> samples ((size_t) voice);
    for (int n = 0; n < voice; ++n)
        samples[(size_t) n] = n % slice < slice / 2 ? amplitude : -amplitude;
    return samples;
}

class RepeatEnvelope : public ::testing::TestWithParam<EnvelopeCase>
{
};
} // namespace

TEST_P (RepeatEnvelope, ShapesRepeatOne)
{
    const auto& c = GetParam();
    auto settings = plainSettings();
    settings.declick = c.declick;
    settings.punch = c.punch;
    const auto output = runVoice (settings, squareSlices (c.amplitude));

    for (const auto& [k, gain] : c.gains)
    {
        const double expected = (k < slice / 2 ? 1.0 : -1.0) * gain * c.amplitude;
        EXPECT_NEAR (output[(size_t) (slice + k)], expected, 0.005 * c.amplitude) << "k = " << k;
    }
}

namespace
{
double punchBoost (int k)
{
    return 1.0 + std::pow ((double) (float) std::exp (-1.0 / 384.0), k);
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Engine, RepeatEnvelope,
    ::testing::Values (
        // Neither: linear fades of 3 ms.
        EnvelopeCase{ "Plain", 0.0f, 0.0f, 0.3f, { { 0, 0.0 }, { 72, 0.5 }, { 1000, 1.0 }, { 5999 - 72, 0.5 } } },
        // Punch: the fade-in shortens to 1 ms and the repeat starts twice as loud,
        // decaying over 8 ms; the fade-out is untouched.
        EnvelopeCase{ "FullPunch",
                      0.0f,
                      1.0f,
                      0.3f,
                      { { 0, 0.0 },
                        { 24, 0.5 * punchBoost (24) },
                        { 48, punchBoost (48) },
                        { 384, punchBoost (384) },
                        { 2500, punchBoost (2500) },
                        { 5999 - 72, 0.5 * punchBoost (5999 - 72) } } },
        // Declick: fades of 8 ms, and a raised-cosine dip of 8 ms either side of the jump.
        EnvelopeCase{ "FullDeclick",
                      1.0f,
                      0.0f,
                      0.3f,
                      { { 192, 0.5 }, { 1000, 1.0 }, { 2808, 0.498 }, { 3000, 0.0 }, { 3192, 0.5 }, { 3600, 1.0 } } },
        // The same jump in a slice whose peak is below 1e-5 counts as silence: no dip.
        EnvelopeCase{ "FullDeclickNearSilence",
                      1.0f,
                      0.0f,
                      4.0e-6f,
                      { { 192, 0.5 }, { 2808, 1.0 }, { 3000, 1.0 }, { 3192, 1.0 } } }),
    CaseName());

TEST (RepeatShaper, FullCrushHoldsEvery24SamplesOnSixteenLevels)
{
    auto settings = plainSettings();
    settings.crush = 1.0f;

    // A saw rising 0.072 per 24 samples: every renewal of the held value lands on a new level.
    const auto input = signal (voice, [] (int n) { return 0.003f * (float) (n % 250); });
    const auto output = runVoice (settings, input);

    for (int n = 0; n < slice - fade; ++n)
        ASSERT_FLOAT_EQ (output[(size_t) n], input[(size_t) n]) << "the live pass is not crushed, sample " << n;

    std::vector<int> holdLengths;
    int runStart = slice + fade;
    for (int n = slice + fade; n < 2 * slice - fade; ++n)
    {
        const float level = output[(size_t) n] * 16.0f;
        ASSERT_FLOAT_EQ (level, std::round (level)) << n;
        if (std::abs (output[(size_t) n] - output[(size_t) n - 1]) > 0.0f)
        {
            if (runStart > slice + fade)
                holdLengths.push_back (n - runStart);
            runStart = n;
        }
    }

    ASSERT_GT (holdLengths.size(), 100u);
    double total = 0.0;
    for (int length : holdLengths)
    {
        EXPECT_GE (length, 23);
        EXPECT_LE (length, 25);
        total += length;
    }
    EXPECT_NEAR (total / (double) holdLengths.size(), 24.0, 0.1);
}

TEST (RepeatShaper, CrushBelowItsThresholdIsBypassed)
{
    for (float crush : { 0.0f, 0.00005f })
    {
        auto settings = plainSettings();
        settings.crush = crush;
        const auto output = runVoice (settings, ramp (voice));

        for (int k = fade; k < slice - fade; ++k)
            ASSERT_NEAR (rampPosition (output[(size_t) (slice + k)]), k, 0.01) << "crush " << crush;
    }
}
