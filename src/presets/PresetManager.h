#pragma once

#include "core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>

// The plug-in's presets: the library on disk (the factory install, loading,
// saving and deleting), the current preset's identity, and the baseline the
// editor compares the controls with to show the preset as modified. Everything
// here runs on the message thread, except the identity, which state saves read
// on whatever thread the host uses.
class PresetManager
{
public:
    // The live state tree is shared with the host's state saves and restores,
    // which hold liveStateLock while they touch it.
    PresetManager (juce::AudioProcessorValueTreeState& parameters, std::mutex& liveStateLock);

    void installFactoryPresets();
    bool loadPresetFile (const juce::File& file, bool isFactory);
    juce::File saveUserPreset (const juce::String& name);
    bool deleteUserPreset (const juce::File& file);

    void captureBaseline();
    bool matchesBaseline() const;
    float getBaselineValue (ParameterKey key) const;
    void rebuildBaseline (const juce::String& presetNameToFind);

    juce::String getPresetName() const;
    bool isFactoryPreset() const;
    void setPresetIdentity (const juce::String& name, bool isFactory, const juce::File& file = {});

    // The file the current preset was loaded from or saved to; empty when the
    // preset came from a project, which names it but does not say which file.
    juce::File getPresetFile() const;

private:
    float currentValue (const ParameterRow& row) const;
    float defaultValue (const ParameterRow& row) const;
    float valueOnLoading (const juce::ValueTree& preset, const ParameterRow& row) const;
    void nameLiveState (const juce::String& name, bool isFactory);

    juce::AudioProcessorValueTreeState& parameters;
    std::mutex& liveStateLock;

    std::map<ParameterKey, float> baseline;

    juce::String presetName{ "Init" };
    bool presetIsFactory = true;
    juce::File presetFile;
    mutable std::mutex identityLock;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
