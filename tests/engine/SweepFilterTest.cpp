#include "engine/SweepFilter.h"

#include <gtest/gtest.h>

#include <vector>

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
