#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
};

// Reads a mono or stereo WAV or AIFF file. Throws RenderError saying what is wrong.
AudioClip readAudioFile (const juce::File& file);

// Throws RenderError unless the file could be created or replaced.
void checkCanWrite (const juce::File& target);

juce::MemoryBlock encodeWav24 (const juce::AudioBuffer<float>& samples, double sampleRate);

// Writes each file beside its target first and renames it into place only
// once every file has been written, so a failure leaves no partial output.
void writeFilesTogether (const std::vector<std::pair<juce::File, juce::MemoryBlock>>& files);
