#pragma once

#include "support/HostSimulation.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace plinket::test
{
// A parameter as a host automates it: by its name, with a normalised value.
struct HostAutomation
{
    ParameterKey key;
    float normalised;
};

inline void applyAutomation (juce::AudioPluginInstance& plugin, const std::vector<HostAutomation>& points)
{
    for (const auto& [key, normalised] : points)
    {
        // The host's own bypass is the one a DAW's bypass button and automation use.
        auto* parameter = key == ParameterKey::bypass ? plugin.getBypassParameter() : findParameter (plugin, key);
        ASSERT_NE (parameter, nullptr) << hostNameOf (key);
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
