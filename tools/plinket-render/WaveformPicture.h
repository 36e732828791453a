#pragma once

#include "StepGrid.h"

#include <juce_graphics/juce_graphics.h>

struct PictureContent
{
    const juce::AudioBuffer<float>& input;
    const juce::AudioBuffer<float>& output;
    const StepGrid& grid;
    const std::vector<juce::int64>& repeatStarts;
    juce::String title;
    juce::String subtitle;
};

// The input above the output, both on the plug-in's step grid, with a mark
// wherever a repeat starts. Always pictureWidth × pictureHeight pixels.
juce::Image drawWaveformPicture (const PictureContent& content);

juce::MemoryBlock encodePng (const juce::Image& image);

constexpr int pictureWidth = 1600;
constexpr int pictureHeight = 720;
