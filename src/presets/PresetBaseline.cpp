#include "presets/PresetFile.h"
#include "presets/PresetParameters.h"
#include "processor/PlinketAudioProcessor.h"

#include <cmath>

namespace
{
// One ten-thousandth of each parameter's range: one step of pk_seed is just above it.
constexpr float baselineTolerance = 1.0e-4f;
} // namespace

void PlinketAudioProcessor::capturePresetBaseline()
{
    presetBaseline.clear();

    for (const juce::String id : presetParameterIDs)
        if (const auto* handle = findValueHandle (id))
            presetBaseline[id] = handle->load();
}

bool PlinketAudioProcessor::matchesPresetBaseline() const
{
    for (const juce::String id : presetParameterIDs)
    {
        const auto* parameter = valueTreeState.getParameter (id);
        const auto entry = presetBaseline.find (id);

        if (parameter == nullptr || entry == presetBaseline.end())
            return false;

        if (std::abs (parameter->convertTo0to1 (entry->second) - parameter->getValue()) > baselineTolerance)
            return false;
    }

    return true;
}

float PlinketAudioProcessor::getPresetBaselineValue (const juce::String& parameterID) const
{
    if (const auto entry = presetBaseline.find (parameterID); entry != presetBaseline.end())
        return entry->second;

    if (const auto* handle = findValueHandle (parameterID))
        return handle->load();

    return 0.0f;
}

// After a project restore the baseline is what loading the named preset would
// have given, so the restored sound shows as modified exactly when it differs
// from that preset. The Factory folder wins over a user file of the same name.
void PlinketAudioProcessor::rebuildPresetBaseline (const juce::String& presetNameToFind)
{
    auto file = presetFileIn (getFactoryPresetFolder(), presetNameToFind);
    if (! file.existsAsFile())
        file = presetFileIn (getUserPresetFolder(), presetNameToFind);

    const auto preset = readPresetFile (file, stateType);

    if (! preset.isValid())
    {
        capturePresetBaseline();
        return;
    }

    presetBaseline.clear();

    for (const juce::String id : presetParameterIDs)
        if (valueTreeState.getParameter (id) != nullptr)
            presetBaseline[id] = findPresetValue (preset, id).value_or (valueWhenUnmentioned (valueTreeState, id));
}
