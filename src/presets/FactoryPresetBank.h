#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <vector>

// One parameter a factory preset sets, in the parameter's own units (a choice
// holds its index, an int its whole number).
struct FactoryPresetSetting
{
    ParameterKey parameter;
    float value;
};

// A factory preset: every preset parameter it does not list takes its default.
struct FactoryPreset
{
    const char* name;
    std::vector<FactoryPresetSetting> settings;
};

// The bank in the order the preset menu and stepping present it.
const std::vector<FactoryPreset>& getFactoryPresetBank();

juce::StringArray getFactoryPresetNames();
