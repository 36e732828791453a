/*
 * Helpers that load the built VST3 bundle through the framework's VST3 hosting, look up a hosted
 * parameter by the name it shows, and give a plug-in matching mono or stereo input and output
 * buses.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plinket::test
{
// Loads the built Plinket.vst3 the way a DAW does, through the framework's VST3 hosting.
inline std::unique_ptr<juce::AudioPluginInstance> loadHostedPlinket (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, PLINKET_VST3_BUNDLE);
    // A scan that finds no plug-in or several gives no instance rather than picking one.
    if (found.size() != 1)
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

inline juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first parameter whose name, as returned with at most 100 characters, matches wins; null
    // when none does.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

inline void setLayout (juce::AudioPluginInstance& plugin, int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    plugin.setBusesLayout ({ { set }, { set } });
}
} // namespace plinket::test
