#pragma once

#include "core/ParameterTable.h"
#include "engine/EngineChoices.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

template <typename Choice>
constexpr std::optional<ParameterKey> parameterChoosing = std::nullopt;
template <>
inline constexpr std::optional<ParameterKey> parameterChoosing<StepRate> = ParameterKey::rate;
template <>
inline constexpr std::optional<ParameterKey> parameterChoosing<TriggerPattern> = ParameterKey::pattern;
template <>
inline constexpr std::optional<ParameterKey> parameterChoosing<SliceLength> = ParameterKey::length;

// One parameter a factory preset sets, in the parameter's own units (an int
// its whole number); a choice is named by the engine's enum, stored as its index.
struct FactoryPresetSetting
{
    constexpr FactoryPresetSetting (ParameterKey key, float units) noexcept : parameter (key), value (units) {}

    // A choice given to another parameter than its own does not compile.
    template <typename Choice>
    requires (parameterChoosing<Choice>.has_value()) consteval FactoryPresetSetting (ParameterKey key, Choice choice) :
        parameter (key),
        value ((float) indexOf (choice))
    {
        if (key != *parameterChoosing<Choice>)
            throw "a choice belongs to its own parameter";
    }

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
