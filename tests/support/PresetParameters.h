#pragma once

#include "core/ParameterTable.h"

#include <vector>

namespace plinket::test
{
// The parameters presets carry, in the table's order.
inline std::vector<ParameterKey> presetParameterKeys()
{
    std::vector<ParameterKey> keys;
    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            keys.push_back (row.key);
    return keys;
}

inline bool isDefaultedWhenAbsent (ParameterKey key)
{
    return parameterRow (key).presetRole == PresetRole::defaultedWhenAbsent;
}
} // namespace plinket::test
