#include "presets/PresetParameters.h"
#include "processor/PlinketAudioProcessor.h"

namespace
{
constexpr float baselineTolerance = 1.0e-4f;

float defaultInParameterUnits (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

// The value of the first child naming the parameter that actually carries a value.
std::optional<float> findStoredValue (const juce::ValueTree& tree, const juce::String& parameterID)
{
    for (const auto& child : tree)
        if (child.getProperty ("id").toString() == parameterID && child.hasProperty ("value"))
            return (float) (double) child.getProperty ("value");

    return std::nullopt;
}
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

void PlinketAudioProcessor::rebuildPresetBaseline (const juce::String& presetNameToFind)
{
    const auto fileName = juce::File::createLegalFileName (presetNameToFind) + ".xml";
    auto file = getFactoryPresetFolder().getChildFile (fileName);
    if (! file.existsAsFile())
        file = getUserPresetFolder().getChildFile (fileName);

    const auto xml = file.existsAsFile() ? juce::XmlDocument::parse (file) : nullptr;
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
    {
        capturePresetBaseline();
        return;
    }

    const auto tree = juce::ValueTree::fromXml (*xml);
    presetBaseline.clear();

    for (const juce::String id : presetParameterIDs)
    {
        const auto* parameter = valueTreeState.getParameter (id);
        if (parameter == nullptr)
            continue;

        auto value = isDefaultedWhenAbsent (id) ? defaultInParameterUnits (*parameter) : findValueHandle (id)->load();
        presetBaseline[id] = findStoredValue (tree, id).value_or (value);
    }
}
