#include "presets/PresetFile.h"

#include "presets/PresetParameters.h"
#include "processor/StoredXmlText.h"

#include <cmath>

namespace
{
juce::String presetFileNameFor (const juce::String& presetName)
{
    return juce::File::createLegalFileName (presetName) + ".xml";
}
} // namespace

juce::File presetFileIn (const juce::File& folder, const juce::String& presetName)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + presetFileNameFor (presetName));
}

juce::File userPresetFileFor (const juce::File& userFolder, const juce::String& presetName)
{
    const auto legalName = juce::File::createLegalFileName (presetName);

    if (legalName.trim().isEmpty() || legalName.startsWithChar ('.'))
        return {};

    return presetFileIn (userFolder, presetName);
}

juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    const auto* text = static_cast<const char*> (bytes.getData());
    if (! isSafeStoredXmlText (text, (int) bytes.getSize()))
        return {};

    const auto xml = juce::XmlDocument::parse (juce::String::createStringFromData (text, (int) bytes.getSize()));

    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

std::optional<float> findPresetValue (const juce::ValueTree& preset, const juce::String& parameterID)
{
    for (const auto& child : preset)
    {
        if (child.getProperty ("id").toString() != parameterID || ! child.hasProperty ("value"))
            continue;

        // A "nan" in a damaged file would otherwise pass every range clamp and reach the engine.
        const auto value = (float) (double) child.getProperty ("value");
        if (! std::isnan (value))
            return value;
    }

    return std::nullopt;
}

float defaultInParameterUnits (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float valueWhenUnmentioned (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    if (isDefaultedWhenAbsent (parameterID))
        return defaultInParameterUnits (*state.getParameter (parameterID));

    return state.getRawParameterValue (parameterID)->load();
}
