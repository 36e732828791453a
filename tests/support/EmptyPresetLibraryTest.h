#pragma once

#include "presets/PresetFile.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/ParameterAccess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace plinket::test
{
// A fresh processor over a preset library that starts out empty inside the
// temporary home folder and is wiped again after the test.
class EmptyPresetLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = presetRootFolder();
        // Never wipe a library outside the temporary home folder.
        ASSERT_TRUE (root.isAChildOf (temporaryHome())) << root.getFullPathName();
        root.deleteRecursively();
    }

    void TearDown() override { root.deleteRecursively(); }

    float valueOf (ParameterKey key) const { return parameterValue (processor, key); }
    void setValue (ParameterKey key, float value) { setParameter (processor, key, value); }

    juce::File factoryFile (const juce::String& name) const
    {
        return factoryPresetFolder().getChildFile (name + ".xml");
    }

    juce::File userFile (const juce::String& name) const { return userPresetFolder().getChildFile (name + ".xml"); }

    PlinketAudioProcessor processor;
    juce::File root;
};
} // namespace plinket::test
