#pragma once

#include <juce_core/juce_core.h>

#include <span>
#include <string_view>

// One short line of help for every control, in the product's voice. A control
// bound to a parameter is found by the parameter's ID; the controls without a
// parameter of their own by the keys below.
namespace hintKeys
{
inline constexpr std::string_view powerPill = "power";
inline constexpr std::string_view presetMenu = "preset menu";
inline constexpr std::string_view previousPreset = "previous preset";
inline constexpr std::string_view nextPreset = "next preset";
inline constexpr std::string_view patchBay = "patch bay";
inline constexpr std::string_view resizeCorner = "resize corner";
} // namespace hintKeys

struct ControlHint
{
    std::string_view key;
    // The control's name as printed on it; empty where the help says it all,
    // and for a parameter's control, whose label the parameter table holds.
    std::string_view name;
    std::string_view help;
};

std::span<const ControlHint> getControlHints();

// The name printed on the hint's control; empty where the help says it all.
juce::String controlNameOf (const ControlHint& hint);

// The control's hint: its name, then what it does. Empty for an unknown key.
juce::String hintFor (std::string_view key);

// The hint while the control is being dragged, with its live value after the name.
juce::String hintWithValue (std::string_view key, const juce::String& valueText);
