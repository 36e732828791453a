#pragma once

#include "PluginFormat.h"
#include "PluginParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One instance of the built Plinket.vst3 or Plinket.lv2, loaded through
// JUCE's hosting of that format exactly as a DAW loads it, with its parameters
// addressed by their IDs.
class HostedPlinket
{
public:
    // Throws RenderError when the bundle is missing or is not Plinket.
    HostedPlinket (const juce::File& bundle, PluginFormat format);
    ~HostedPlinket();

    const juce::File& getBundle() const { return bundle; }
    PluginFormat getFormat() const { return format; }

    juce::AudioPluginInstance& getInstance() { return *instance; }

    const std::vector<PluginParameter>& getParameters() const { return parameters; }
    std::vector<PluginParameter>& getParameters() { return parameters; }
    PluginParameter* findParameter (const juce::String& parameterID);

    // Throws RenderError naming the close IDs when there is no such parameter.
    PluginParameter& getParameter (const juce::String& parameterID);

    void copyValuesFrom (const HostedPlinket& other);

    // Creates the plug-in's editor and destroys it again, which runs whatever
    // the plug-in does when a user opens its window.
    void openAndCloseEditor();

private:
    void collectParameters();

    juce::File bundle;
    PluginFormat format;
    std::unique_ptr<juce::AudioPluginFormat> hosting;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<PluginParameter> parameters;

    JUCE_DECLARE_NON_COPYABLE (HostedPlinket)
};
