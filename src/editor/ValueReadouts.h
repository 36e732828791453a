#pragma once

#include "core/ParameterTable.h"

#include <juce_core/juce_core.h>

// The words under each control. Every rule takes the control's value in its
// parameter's own units and rounds with juce::roundToInt (ties to even), so a
// readout never disagrees with the knob it sits under.
namespace readout
{
// 0.5 reads "50 %".
juce::String percent (double value);

// The integer part: 4.0 reads "4".
juce::String wholeNumber (double value);

// -1..1; "FASTER 25 %", "SLOWER 100 %", "OFF" near the centre.
juce::String roll (double value);

// 0..1 over two octaves; "+6 st", "-12 st", "0 st" at the centre.
juce::String pitch (double value);

// 0..1 with the centre neutral; "DECLICK 100 %", "PUNCH 50 %", "OFF".
juce::String declickPunch (double value);

// -1..1 over an octave each way; "+1 st", "-6 st", "OFF" near the centre.
juce::String glide (double value);

// -1..1; "IN 30 %", "OUT 30 %", "OFF".
juce::String fade (double value);

// -1..1; "LP 20 %" below the centre, "HP 20 %" above, "OFF".
juce::String filter (double value);

// A choice index as the choice's text; values outside the list read as its nearest end.
juce::String choice (std::span<const std::string_view> choices, double value);

// Decibels with one decimal: "-3.5 dB".
juce::String decibels (double value);

// The readout the parameter's rule gives; empty for parameters without one.
juce::String of (const ParameterRow& row, double value);
} // namespace readout
