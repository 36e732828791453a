#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The 20 parameters a preset covers: every parameter except bypass, in the
// order every preset loop runs over them.
inline const std::array<const char*, 20> presetParameterIDs{
    "pk_amount", "pk_rate",  "pk_length",  "pk_repeats", "pk_roll", "pk_reverse", "pk_pitch",
    "pk_soft",   "pk_seed",  "pk_pattern", "pk_glide",   "pk_tape", "pk_snip",    "pk_fade",
    "pk_filter", "pk_crush", "pk_hold",    "pk_core",    "mix",     "gain",
};

// A preset file that does not mention one of these parameters means its
// default; for every other parameter it means "leave it where it is".
inline bool isDefaultedWhenAbsent (const juce::String& parameterID)
{
    return parameterID == "pk_length" || parameterID == "pk_roll" || parameterID == "pk_fade"
           || parameterID == "pk_snip" || parameterID == "pk_crush";
}
