/*
 * Checks the parameter table row by row. Each ID must map back to its own key, and IDs, names and
 * labels must each be unique. Each default must fit its range and step, and a toggle must read as
 * on only above its midpoint.
 */
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// A row copied to start a new parameter and not fully edited shows here: every
// row must be found by its own ID and hold a default its range and step allow.
TEST (ParameterTable, EveryRowIsFoundByItsOwnIdAndNamedOnce)
{
    std::set<std::string_view> ids, names, labels;
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (std::string (row.id));
        EXPECT_EQ (findParameterKey (row.id), row.key);
        EXPECT_EQ (parameterID (row.key), toJuceString (row.id));
        // insert returns false in second when the value is already there, so a repeated ID, name
        // or label fails the row.
        EXPECT_TRUE (ids.insert (row.id).second);
        EXPECT_TRUE (names.insert (row.name).second);
        EXPECT_TRUE (labels.insert (row.label).second);
    }
    EXPECT_EQ (findParameterKey ("pk_unknown"), std::nullopt);
}

TEST (ParameterTable, DefaultsLieInTheRangeOnTheStep)
{
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (std::string (row.id));
        EXPECT_LT (row.minimum, row.maximum);
        EXPECT_GE (row.defaultValue, row.minimum);
        EXPECT_LE (row.defaultValue, row.maximum);
        // Choices and toggles move in whole steps, so a default of 2.5 would fail where 2.0
        // passes.
        if (row.kind != ParameterKind::continuous)
        {
            EXPECT_EQ (row.step, 1.0f);
            EXPECT_EQ (row.defaultValue, std::round (row.defaultValue));
        }
        if (row.kind == ParameterKind::choice || row.kind == ParameterKind::toggle)
        {
            EXPECT_EQ (row.minimum, 0.0f);
            // A choice row runs from 0 to its maximum, so a maximum of 2 needs exactly three
            // choice names.
            EXPECT_EQ ((float) row.choices.size(), row.maximum + 1.0f);
        }
        else
        {
            EXPECT_TRUE (row.choices.empty());
        }
    }
}

TEST (ParameterTable, AToggleIsOnAboveTheMiddle)
{
    EXPECT_FALSE (isToggleOn (0.0f));
    EXPECT_FALSE (isToggleOn (0.5f));
    EXPECT_TRUE (isToggleOn (0.5001f));
    EXPECT_TRUE (isToggleOn (1.0f));
    // A NaN value must read as off.
    EXPECT_FALSE (isToggleOn (std::nanf ("")));
}
