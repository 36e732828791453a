#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace plinket::test
{
struct RendererResult
{
    int exitCode = -1;
    juce::String printed; // standard output and standard error together
};

// Runs the built plinket-render with these arguments and waits for it. It
// inherits the temporary home folder, so it sees the test's preset library.
RendererResult runRenderer (const juce::StringArray& arguments);

// A fresh, empty folder inside the temporary home folder.
juce::File makeScratchFolder();

struct WavContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);
WavContents readWav (const juce::File& file);
} // namespace plinket::test
