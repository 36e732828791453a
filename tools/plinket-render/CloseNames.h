#pragma once

#include <juce_core/juce_core.h>

// The candidates a mistyped name was probably meant to be, closest first:
// those within a few typing mistakes, and those containing the name or
// contained in it (ignoring case).
juce::StringArray findCloseNames (const juce::String& wanted, const juce::StringArray& candidates);

// ` (did you mean "A" or "B"?)` or nothing.
juce::String describeCloseNames (const juce::String& wanted, const juce::StringArray& candidates);
