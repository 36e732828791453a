#pragma once

#include "support/HostSimulation.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace plinket::test
{
enum class BundleFormat
{
    vst3,
    lv2
};

inline juce::String nameOf (BundleFormat format)
{
    return format == BundleFormat::lv2 ? "LV2" : "VST3";
}

// One instance of a built bundle, loaded through JUCE's hosting of its format
// the way a DAW loads it. The hosting object lives as long as the instance.
struct HostedBundle
{
    explicit HostedBundle (BundleFormat format, double sampleRate = 48000.0, int blockSize = 512)
    {
        if (format == BundleFormat::lv2)
            hosting = std::make_unique<juce::LV2PluginFormat>();
        else
            hosting = std::make_unique<juce::VST3PluginFormat>();

        juce::OwnedArray<juce::PluginDescription> found;
        hosting->findAllTypesForFile (found, format == BundleFormat::lv2 ? PLINKET_LV2_BUNDLE : PLINKET_VST3_BUNDLE);
        if (found.size() != 1)
            return;

        description = *found[0];
        juce::String error;
        plugin = hosting->createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
    }

    juce::AudioPluginInstance& operator*() const { return *plugin; }
    juce::AudioPluginInstance* operator->() const { return plugin.get(); }

    std::unique_ptr<juce::AudioPluginFormat> hosting;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

inline juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// A parameter as a host automates it: by its name, with a normalised value.
struct HostAutomation
{
    const char* name;
    float normalised;
};

inline void applyAutomation (juce::AudioPluginInstance& plugin, const std::vector<HostAutomation>& points)
{
    for (const auto& [name, normalised] : points)
    {
        // The host's own bypass is the one a DAW's bypass button and automation use.
        auto* parameter = juce::String (name) == "Bypass" ? plugin.getBypassParameter() : findByName (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValue (normalised);
    }
}

// Processes the audio in place, block by block, as a host does; before (first
// sample) runs ahead of each block and after (block length) behind it.
template <typename BeforeBlock, typename AfterBlock>
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                      BeforeBlock&& before, AfterBlock&& after)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int count = std::min (blockSize, audio.getNumSamples() - start);
        before (start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, count);
        plugin.processBlock (block, midi);
        after (count);
    }
}

// The normalised value a host sends for a choice's index.
constexpr float choice (int index, int numChoices)
{
    return (float) index / (float) (numChoices - 1);
}
} // namespace plinket::test
