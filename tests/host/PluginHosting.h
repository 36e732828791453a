#pragma once

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace plinket::test
{
inline const juce::File pluginBundle{ PLINKET_VST3_BUNDLE };

// The built plug-in, loaded through VST3 hosting as a DAW loads it.
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginBundle.getFullPathName());
    if (found.size() != 1)
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// A host's plug-in window: a top-level window around the editor that follows
// the editor's size, the way a DAW frames a plug-in.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor) :
        juce::DocumentWindow ("Plinket", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }
};

// Lets the host window and the plug-in's embedded window map, resize and paint.
inline void settle()
{
    pumpMessages (400);
}
} // namespace plinket::test
