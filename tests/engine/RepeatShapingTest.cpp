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
