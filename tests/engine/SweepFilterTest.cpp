#include "engine/SweepFilter.h"
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace plinket::test;

// Between voices the filter hears silence and its memories ring out; once quiet, the
// engine stops spending its exponentials on it. The memories of a side it left
// behind must ring out or be let go too, or the filter is never quiet again.
TEST (SweepFilter, RingsOutToQuietAfterEverySideChange)
{
    constexpr double sampleRate = 48000.0;

    // A loud square wave through each amount but the last, 500 samples apiece with
    // the envelope halfway; then silence through the last, from the moment of the change.
    const std::vector<std::vector<float>> changes{
        { -0.8f, 0.8f }, { 0.8f, -0.8f }, { -0.8f, 0.8f, 0.8f }, { -0.8f, 0.8f, -0.8f }, { 0.8f, -0.3f, 0.0f },
    };

    for (const auto& amounts : changes)
    {
        SCOPED_TRACE (::testing::PrintToString (amounts));
        SweepFilter filter;
        filter.prepare (sampleRate);
        filter.reset();

        int n = 0;
        for (size_t change = 0; change + 1 < amounts.size(); ++change)
        {
            for (int k = 0; k < 500; ++k, ++n)
            {
                filter.follow (0.5);
                float left = n % 40 < 20 ? 0.7f : -0.7f, right = -left;
                filter.apply (left, right, amounts[change]);
            }
        }
        ASSERT_FALSE (filter.isQuiet());

        // A second, far beyond the slowest side's ring-out.
        bool quiet = false;
        for (int k = 0; k < (int) sampleRate && ! quiet; ++k)
        {
            float left = 0.0f, right = 0.0f;
            filter.apply (left, right, amounts.back());
            quiet = filter.isQuiet();
        }
        EXPECT_TRUE (quiet);
    }
}

// Free-running "1/8" at 48 kHz with four repeats: a 24000-sample voice of four
// 6000-sample repeats.
namespace
{
constexpr int slice = 6000;
constexpr int voice = 24000;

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
