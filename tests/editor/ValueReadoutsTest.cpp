/*
 * A table test of readout::of, which turns a parameter's plain value into the text shown for its
 * control, followed by direct checks of readout::choice, percent and glide at the ends of their
 * ranges and at halfway values. Each ReadoutCase pairs a key and a value with the text it should
 * read; the suite is instantiated once per case, and a failure names the control's label and the
 * value.
 */
#include "editor/ValueReadouts.h"

#include <gtest/gtest.h>

namespace
{
// One row: the parameter, its plain value and the exact text expected.
struct ReadoutCase
{
    ParameterKey key;
    float value;
    const char* text;
};

class EveryReadoutRule : public ::testing::TestWithParam<ReadoutCase>
{
};
} // namespace

TEST_P (EveryReadoutRule, NamesTheValueInWords)
{
    const auto& [key, value, text] = GetParam();
    // parameterRow supplies what the readout uses for this key; the message adds the label, so a
    // failing row is easy to find.
    EXPECT_EQ (readout::of (parameterRow (key), value), juce::String (text))
        << parameterRow (key).label << " at " << value;
}

INSTANTIATE_TEST_SUITE_P (
    ValueReadouts, EveryReadoutRule,
    ::testing::Values (
        ReadoutCase{ ParameterKey::amount, 0.125f, "12 %" }, ReadoutCase{ ParameterKey::amount, 0.375f, "38 %" },
        ReadoutCase{ ParameterKey::amount, 1.0f, "100 %" }, ReadoutCase{ ParameterKey::rate, 2.0f, "1/16" },
        ReadoutCase{ ParameterKey::rate, 6.0f, "FREE" }, ReadoutCase{ ParameterKey::repeats, 16.0f, "16" },
        ReadoutCase{ ParameterKey::roll, 0.0f, "OFF" }, ReadoutCase{ ParameterKey::roll, 0.004f, "OFF" },
        ReadoutCase{ ParameterKey::roll, 0.25f, "FASTER 25 %" },
        ReadoutCase{ ParameterKey::roll, -1.0f, "SLOWER 100 %" }, ReadoutCase{ ParameterKey::reverse, 0.25f, "25 %" },
        ReadoutCase{ ParameterKey::pitch, 0.5f, "0 st" }, ReadoutCase{ ParameterKey::pitch, 0.25f, "-6 st" },
        ReadoutCase{ ParameterKey::pitch, 0.75f, "+6 st" }, ReadoutCase{ ParameterKey::pitch, 0.0f, "-12 st" },
        ReadoutCase{ ParameterKey::seed, 9999.0f, "9999" }, ReadoutCase{ ParameterKey::declickPunch, 0.5f, "OFF" },
        ReadoutCase{ ParameterKey::declickPunch, 0.0f, "DECLICK 100 %" },
        ReadoutCase{ ParameterKey::declickPunch, 0.75f, "PUNCH 50 %" },
        ReadoutCase{ ParameterKey::pattern, 2.0f, "EVERY 2 BARS" }, ReadoutCase{ ParameterKey::glide, -0.5f, "-6 st" },
        ReadoutCase{ ParameterKey::glide, 0.04f, "OFF" }, ReadoutCase{ ParameterKey::glide, 0.05f, "+1 st" },
        ReadoutCase{ ParameterKey::tape, 0.5f, "50 %" }, ReadoutCase{ ParameterKey::snip, 0.01f, "1 %" },
        ReadoutCase{ ParameterKey::fade, 0.3f, "IN 30 %" }, ReadoutCase{ ParameterKey::fade, -0.3f, "OUT 30 %" },
        ReadoutCase{ ParameterKey::fade, 0.0f, "OFF" }, ReadoutCase{ ParameterKey::filter, -0.2f, "LP 20 %" },
        ReadoutCase{ ParameterKey::filter, 0.2f, "HP 20 %" }, ReadoutCase{ ParameterKey::crush, 1.0f, "100 %" },
        ReadoutCase{ ParameterKey::length, 3.0f, "2 BEATS" }, ReadoutCase{ ParameterKey::length, 5.0f, "2 BARS" },
        ReadoutCase{ ParameterKey::mix, 0.0f, "0 %" }, ReadoutCase{ ParameterKey::gain, -24.0f, "-24.0 dB" },
        ReadoutCase{ ParameterKey::gain, 0.0f, "0.0 dB" }, ReadoutCase{ ParameterKey::gain, -3.5f, "-3.5 dB" },
        ReadoutCase{ ParameterKey::gain, 12.0f, "12.0 dB" }));

// The attachment keeps the LENGTH knob on its six choices; a knob value past
// either end still names the nearest one rather than reading out of the list.
TEST (ValueReadouts, LengthOutsideTheChoicesReadsTheNearestEnd)
{
    // The value is rounded to an index and clamped: -0.4 rounds to 0, giving AUTO; 5.4 rounds to 5
    // and 7.0 clamps to 5, both giving "2 BARS".
    EXPECT_EQ (readout::choice (parameterChoices::length, -1.0), "AUTO");
    EXPECT_EQ (readout::choice (parameterChoices::length, -0.4), "AUTO");
    EXPECT_EQ (readout::choice (parameterChoices::length, 5.4), "2 BARS");
    EXPECT_EQ (readout::choice (parameterChoices::length, 7.0), "2 BARS");
}

TEST (ValueReadouts, HalfwayValuesRoundToEven)
{
    // 12.5 % rounds down to 12 and 37.5 % up to 38, each to the even neighbour; length index 2.5
    // goes to 2, "1 BEAT"; glide 0.125 is 1.5 st and rounds to +2.
    EXPECT_EQ (readout::percent (0.125), "12 %");
    EXPECT_EQ (readout::percent (0.375), "38 %");
    EXPECT_EQ (readout::choice (parameterChoices::length, 2.5), "1 BEAT");
    EXPECT_EQ (readout::glide (0.125), "+2 st");
}
