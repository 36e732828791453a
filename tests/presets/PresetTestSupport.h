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
    float defaultOf (const juce::String& id) const
    {
        const auto* parameter = processor.getParameterState().getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Moves every preset parameter and bypass away from its default.
    void moveEveryParameter()
    {
        for (const auto& id : plinket::test::presetParameterIDs())
        {
            auto* parameter = processor.getParameterState().getParameter (id);
            parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        }

        setValue ("bypass", 1.0f);
    }

    std::map<juce::String, float> presetValues() const
    {
        std::map<juce::String, float> values;
        for (const auto& id : plinket::test::presetParameterIDs())
            values[id] = valueOf (id);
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

    static juce::String param (const juce::String& id, const juce::String& value)
    {
        return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    }
};
} // namespace plinket::test
