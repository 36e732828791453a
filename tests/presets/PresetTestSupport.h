#pragma once

#include "support/EmptyPresetLibraryTest.h"
#include "support/PresetParameters.h"

#include <gtest/gtest.h>

namespace plinket::test
{
// Every test starts with an empty preset library inside the temporary home
// folder, and a fresh processor.
class PresetLibraryTest : public EmptyPresetLibraryTest
{
protected:
    float defaultOf (ParameterKey key) const
    {
        const auto* parameter = processor.getParameterState().getParameter (parameterID (key));
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Moves every preset parameter and bypass away from its default.
    void moveEveryParameter()
    {
        for (const auto key : plinket::test::presetParameterKeys())
        {
            auto* parameter = processor.getParameterState().getParameter (parameterID (key));
            parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        }

        setValue (ParameterKey::bypass, 1.0f);
    }

    std::map<ParameterKey, float> presetValues() const
    {
        std::map<ParameterKey, float> values;
        for (const auto key : plinket::test::presetParameterKeys())
            values[key] = valueOf (key);
        return values;
    }

    static void writeText (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // A preset file holding the given PARAM children and root attributes.
    static void writePreset (const juce::File& file, const juce::String& params,
                             const juce::String& rootAttributes = {})
    {
        writeText (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlinketState " + rootAttributes + ">" + params
                             + "</PlinketState>");
    }

    static juce::String param (ParameterKey key, const juce::String& value)
    {
        return "<PARAM id=\"" + parameterID (key) + "\" value=\"" + value + "\"/>";
    }
};
} // namespace plinket::test
