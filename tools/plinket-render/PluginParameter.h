#pragma once

#include "core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// One parameter of the hosted plug-in in the units the plug-in itself uses: a
// float on its own range, a whole number, a choice index, 0 or 1 for a switch.
// A host only sees normalised values; the range, steps, choices and default
// come from the plug-in's parameter table (all of Plinket's ranges are linear).
class PluginParameter
{
public:
    PluginParameter (const ParameterRow& row, juce::AudioProcessorParameter& hostedParameter);

    const ParameterRow& getRow() const { return *row; }
    const juce::String& getID() const { return id; }
    juce::String getName() const;
    const juce::StringArray& getChoices() const { return choices; }

    float getDefaultUnits() const;
    float getCurrentUnits() const;

    // Limits the value to the range and puts it on the nearest step, the way
    // the plug-in treats values from preset files.
    void setUnits (float units);

    // Reads a value typed by the user: a number in the parameter's units, or
    // for choices and switches also the text shown for it ("1/16", "on").
    // Throws RenderError naming the parameter and its range.
    float parseUserValue (const juce::String& text) const;

    // "0 to 1", "1 to 16, whole numbers" or "0 to 6: 0 "1/4", 1 "1/8", ...".
    juce::String describeRange() const;
    juce::String describeUnits (float units) const;

private:
    float toNormalised (float units) const;
    float fromNormalised (float normalised) const;
    float onStep (float units) const;
    bool takesWholeNumbers() const;
    std::optional<float> findChoice (const juce::String& text) const;

    const ParameterRow* row;
    juce::String id;
    juce::AudioProcessorParameter& hosted;
    juce::StringArray choices;
    float minimum = 0.0f;
    float maximum = 1.0f;
    int decimals = 0; // the values' steps: 0.0001 for most floats, 1 for choices
};
