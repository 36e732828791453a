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

std::vector<float> runVoice (const EngineSettings& settings, const std::vector<float>& input)
{
    EngineRig rig (settings);
    return rig.run (input);
}

// Runs one voice and then lets the engine stay dry.
std::vector<float> runSingleVoice (const EngineSettings& settings, const std::vector<float>& input)
{
    EngineRig rig (settings);
    auto output = rig.run ({ input.begin(), input.begin() + 480 });
    rig.settings.amount = 0.0f;
    const auto rest = rig.run ({ input.begin() + 480, input.end() });
    output.insert (output.end(), rest.begin(), rest.end());
    return output;
}

std::vector<float> signal (int length, float (*shape) (int))
{
    std::vector<float> samples ((size_t) length);
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = shape (n);
    return samples;
}

double rms (const std::vector<float>& samples, int from, int to)
{
    double sum = 0.0;
    for (int n = from; n < to; ++n)
        sum += (double) samples[(size_t) n] * samples[(size_t) n];
    return std::sqrt (sum / (to - from));
}
} // namespace

TEST (RepeatShaping, SnipLeavesFifteenPercentOfEachRepeat)
{
    auto settings = plainSettings();
    settings.snip = 1.0f;
    const auto output = runVoice (settings, ramp (voice));

    // The live pass is not snipped.
    for (int n = 0; n < slice - fade; ++n)
        ASSERT_NEAR (rampPosition (output[(size_t) n]), n, 0.01) << n;

    // 900 of 6000 samples, the last 144 of them fading out.
    for (int repeat = 1; repeat < 4; ++repeat)
    {
        const int start = repeat * slice;
        for (int k = fade; k < 900 - fade; ++k)
            ASSERT_NEAR (rampPosition (output[(size_t) (start + k)]), k, 0.01) << start + k;
        EXPECT_GT (output[(size_t) (start + 898)], 0.0f);

        // On the last sample of the voice the dry gate begins to open.
        for (int k = 899; k < slice - 1; ++k)
            ASSERT_EQ (output[(size_t) (start + k)], 0.0f) << start + k;
    }
}

namespace
{
struct FadeCase
{
    const char* name;
    float fade;
};

class FadeAcrossVoice : public ::testing::TestWithParam<FadeCase>
{
};
} // namespace

TEST_P (FadeAcrossVoice, ScalesRepeatsByTheVoiceProgress)
{
    const float fadeAmount = GetParam().fade;
    auto settings = plainSettings();
    settings.fade = fadeAmount;
    const auto output = runVoice (settings, constant (voice, 0.5f));

    EXPECT_FLOAT_EQ (output[3000], 0.5f); // the live pass is never faded

    for (int n : { 9000, 15000, 21000 })
    {
        const double t = (double) n / voice;
        const double shape = fadeAmount < 0.0f ? (1.0 - t) * (1.0 - t) : t * t;
        const double gain = shape * std::abs (fadeAmount) + 1.0 - std::abs (fadeAmount);
        EXPECT_NEAR (output[(size_t) n], 0.5 * gain, 1.0e-5) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Engine, FadeAcrossVoice,
                          ::testing::Values (FadeCase{ "SwellIn", 1.0f }, FadeCase{ "DieAway", -1.0f },
                                             FadeCase{ "HalfSwell", 0.5f }),
                          CaseName());

TEST (RepeatShaping, FullCrushHoldsEvery24SamplesOnSixteenLevels)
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

TEST (RepeatShaping, CrushBelowItsThresholdIsBypassed)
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

namespace
{
float peakAround (const std::vector<float>& samples, int centre, int halfWidth)
{
    float peak = 0.0f;
    for (int n = centre - halfWidth; n <= centre + halfWidth; ++n)
        peak = std::max (peak, std::abs (samples[(size_t) n]));
    return peak;
}
} // namespace

// A tape repeat reads its slice at a changing speed, so it reaches the slice's end
// elsewhere than a repeat at a steady rate would, 6000 and 12000 samples in. There
// a smooth tone must play on at the tape's level rather than dip as if it clicked.
TEST (RepeatShaping, DeclickLeavesSmoothTapeRepeatsWhole)
{
    auto settings = plainSettings();
    settings.tape = 1.0f;
    settings.declick = 1.0f;
    const auto tone = signal (4 * voice, [] (int n)
                              { return 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 231.7 * n / 48000.0); });
    const auto output = runVoice (settings, tone);

    for (int voiceStart = 0; voiceStart < 4 * voice; voiceStart += voice)
    {
        for (int steadyWrap : { 2 * slice, 3 * slice })
        {
            const int at = voiceStart + steadyWrap;
            EXPECT_GT (peakAround (output, at, 100), 0.6f * peakAround (output, at - 1000, 200))
                << "voice at " << voiceStart << ", sample " << at;
        }
    }
}

namespace
{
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

namespace
{
struct FilterCase
{
    const char* name;
    float filter;
    float (*shape) (int);
};

class FilterSweep : public ::testing::TestWithParam<FilterCase>
{
};
} // namespace

TEST_P (FilterSweep, RepeatsLoseThePassedBandAsTheVoiceProgresses)
{
    const auto& c = GetParam();
    auto settings = plainSettings();
    settings.filter = c.filter;
    const auto input = signal (3 * voice / 2, c.shape);
    const auto output = runSingleVoice (settings, input);

    double previous = 1.0e9;
    for (int repeat = 0; repeat < 4; ++repeat)
    {
        const double level = rms (output, repeat * slice + 200, (repeat + 1) * slice - 200);
        EXPECT_LT (level, previous * 0.9) << "repeat " << repeat;
        previous = level;
    }
    EXPECT_LT (previous, 0.2 * rms (input, 0, slice));

    // Between voices the dry signal passes unfiltered.
    for (int n = voice + 200; n < 3 * voice / 2; ++n)
        ASSERT_EQ (output[(size_t) n], input[(size_t) n]) << n;
}

INSTANTIATE_TEST_SUITE_P (
    Engine, FilterSweep,
    ::testing::Values (FilterCase{ "LowPassDarkens", -1.0f, [] (int n) { return n % 2 == 0 ? 0.3f : -0.3f; } },
                       FilterCase{ "HighPassThins", 1.0f,
                                   [] (int n) {
                                       return 0.3f
                                              * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * n
                                                                  / 48000.0);
                                   } }),
    CaseName());
