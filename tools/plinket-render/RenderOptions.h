#pragma once

#include "PluginFormat.h"

#include <juce_core/juce_core.h>

#include <vector>

// One "--set ID=VALUE" (or "--seed N") as typed; the hosted plug-in's own
// ranges decide whether it is valid.
struct ParameterSetting
{
    juce::String parameterID;
    juce::String valueText;
};

struct RenderOptions
{
    juce::File inputFile; // none: the built-in demo loop
    juce::File outputFile;
    juce::File pictureFile;
    juce::File pluginBundle;
    PluginFormat pluginFormat = PluginFormat::vst3;
    juce::String presetName;
    std::vector<ParameterSetting> settings; // in command-line order, later ones win
    double bpm = 120.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int bars = 4;
    bool transportPlaying = true;
    bool quiet = false;
    bool listPresets = false;
    bool listParameters = false;
    bool showHelp = false;

    bool usesDemoLoop() const { return inputFile == juce::File(); }
};

// Throws RenderError for anything it cannot make sense of.
RenderOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder);

juce::String usageText();
