#pragma once

#include "core/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <span>
#include <string_view>
#include <variant>

// One short line of help for every control, in the product's voice. A control
// bound to a parameter is found by the parameter's key; the controls without a
// parameter of their own by the names below.
enum class FixedControl
{
    powerPill,
    presetMenu,
    previousPreset,
    nextPreset,
    patchBay,
    resizeCorner
};

using ControlHintKey = std::variant<ParameterKey, FixedControl>;

struct ControlHint
{
    ControlHintKey key;
    // The control's name as printed on it; empty where the help says it all,
    // and for a parameter's control, whose label the parameter table holds.
    std::string_view name;
    std::string_view help;
};

std::span<const ControlHint> getControlHints();

// The name printed on the hint's control; empty where the help says it all.
juce::String controlNameOf (const ControlHint& hint);

// The control's hint: its name, then what it does. Empty for a control without one.
juce::String hintFor (ControlHintKey key);

// The hint while the control is being dragged, with its live value after the name.
juce::String hintWithValue (ControlHintKey key, const juce::String& valueText);
