#pragma once

#include "core/ParameterTable.h"

#include <juce_core/juce_core.h>

namespace plinket::test
{
// The IDs of the parameters presets carry, in the table's order.
inline juce::StringArray presetParameterIDs()
{
    juce::StringArray ids;
    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            ids.add (toJuceString (row.id));
    return ids;
}

inline ParameterKey keyOf (const juce::String& parameterID)
{
    return findParameterKey (parameterID.toRawUTF8()).value();
}

inline bool isDefaultedWhenAbsent (const juce::String& parameterID)
{
    const auto key = findParameterKey (parameterID.toRawUTF8());
    return key.has_value() && parameterRow (*key).presetRole == PresetRole::defaultedWhenAbsent;
}
} // namespace plinket::test
