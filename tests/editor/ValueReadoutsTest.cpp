#include "editor/ValueReadouts.h"

#include <gtest/gtest.h>

// The attachment keeps the LENGTH knob on its six choices; a knob value past
// either end still names the nearest one rather than reading out of the list.
TEST (ValueReadouts, LengthOutsideTheChoicesReadsTheNearestEnd)
{
    EXPECT_EQ (readout::choice (parameterChoices::length, -1.0), "AUTO");
    EXPECT_EQ (readout::choice (parameterChoices::length, -0.4), "AUTO");
    EXPECT_EQ (readout::choice (parameterChoices::length, 5.4), "2 BARS");
    EXPECT_EQ (readout::choice (parameterChoices::length, 7.0), "2 BARS");
}

TEST (ValueReadouts, HalfwayValuesRoundToEven)
{
    EXPECT_EQ (readout::percent (0.125), "12 %");
    EXPECT_EQ (readout::percent (0.375), "38 %");
    EXPECT_EQ (readout::choice (parameterChoices::length, 2.5), "1 BEAT");
    EXPECT_EQ (readout::glide (0.125), "+2 st");
}
