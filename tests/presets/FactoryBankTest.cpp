/*
 * Checks the factory preset bank against the menu and the processor. The menu's name list must
 * match the bank entry for entry, with Init first and no repeated names. Every setting in every
 * preset must name a parameter that presets carry and appear once in that preset. It must not set
 * a bool, and its value must lie within the parameter's range, as a whole number where the range
 * steps by one or more.
 */
#include "presets/FactoryPresetBank.h"
#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// "Init" comes first: deleting the current user preset falls back to the first entry.
TEST (FactoryPresetBank, MenuListsTheBankOnceEachStartingWithInit)
{
    const auto names = getFactoryPresetNames();
    ASSERT_EQ (names.size(), (int) getFactoryPresetBank().size());
    EXPECT_EQ (names[0], "Init");

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (names[i], getFactoryPresetBank()[(size_t) i].name);

    auto unique = names;
    // Passing false makes the comparison case-sensitive, so an unchanged size means no two presets
    // share exactly the same name.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), names.size());
}

// A value off its parameter's range or steps would be silently clamped or
// rounded when the file is loaded.
TEST (FactoryPresetBank, EverySettingIsAPresetParameterWithinItsRange)
{
    PlinketAudioProcessor processor;
    for (const auto& preset : getFactoryPresetBank())
    {
        std::set<ParameterKey> seen;

        for (const auto& setting : preset.settings)
        {
            const auto id = parameterID (setting.parameter);
            SCOPED_TRACE (juce::String (preset.name) + " " + id);
            EXPECT_TRUE (parameterRow (setting.parameter).isCarriedByPresets());
            EXPECT_TRUE (seen.insert (setting.parameter).second) << "listed twice";

            auto* parameter = processor.getParameterState().getParameter (id);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << "bank sets a bool";

            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (setting.value, range.start);
            EXPECT_LE (setting.value, range.end);
            // An interval of one or more marks a stepped parameter, where a fractional value such
            // as 2.5 would be rounded when loaded.
            if (range.interval >= 1.0f)
            {
                EXPECT_EQ (setting.value, std::round (setting.value));
            }
        }
    }
}
