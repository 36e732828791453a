#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct HostSettings
{
    double bpm = 120.0;
    int blockSize = 512;
    bool transportPlaying = true;
};

// Runs the input through the plug-in block by block, the way a DAW bounces a
// track offline: the buses match the input's channels, the plug-in is
// prepared, each block sees the play head's position, then it is released.
// The output has the input's length. reportProgress gets the fraction done.
juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                        double sampleRate, const HostSettings& host,
                                        const std::function<void (double)>& reportProgress);
