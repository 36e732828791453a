#include "presets/FactoryPresetBank.h"
#include "presets/PresetParameters.h"
#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST (FactoryPresetBank, MenuOrderDiffersFromFileOrderOnlyInTheLastSix)
{
    const juce::StringArray menuOrder{ "Init",
                                       "Gentle Hiccup",
                                       "Machine Gun",
                                       "Rewind Room",
                                       "Broken Toy",
                                       "Tape Chewer",
                                       "Crunchy Toast",
                                       "Short Fuse",
                                       "Speed Bump",
                                       "Power Cut",
                                       "Deep Breath",
                                       "Popcorn",
                                       "Helium Rewind",
                                       "Stair Climber",
                                       "Woodpecker",
                                       "Chewy Cassette",
                                       "Robot Hiccup",
                                       "Triplet Trampoline",
                                       "Sinking Feeling",
                                       "Bouncy Ball",
                                       "Drum Roll Please" };
    EXPECT_EQ (getFactoryPresetNames(), menuOrder);

    juce::StringArray fileOrder;
    for (const auto& preset : getFactoryPresetBank())
        fileOrder.add (preset.name);

    ASSERT_EQ (fileOrder.size(), 21);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (fileOrder[i], menuOrder[i]);

    EXPECT_EQ (fileOrder[15], "Drum Roll Please");
    EXPECT_EQ (fileOrder[16], "Bouncy Ball");

    auto sortedFileOrder = fileOrder;
    auto sortedMenuOrder = menuOrder;
    sortedFileOrder.sort (false);
    sortedMenuOrder.sort (false);
    EXPECT_EQ (sortedFileOrder, sortedMenuOrder);
}

// A typo in an ID or a value off its parameter's range or steps would be
// silently clamped or rounded when the file is loaded.
TEST (FactoryPresetBank, EverySettingIsAPresetParameterWithinItsRange)
{
    PlinketAudioProcessor processor;
    const std::set<juce::String> presetIDs (presetParameterIDs.begin(), presetParameterIDs.end());

    for (const auto& preset : getFactoryPresetBank())
    {
        std::set<juce::String> seen;

        for (const auto& setting : preset.settings)
        {
            SCOPED_TRACE (juce::String (preset.name) + " " + setting.parameterID);
            EXPECT_TRUE (presetIDs.count (setting.parameterID));
            EXPECT_TRUE (seen.insert (setting.parameterID).second) << "listed twice";

            auto* parameter = processor.valueTreeState.getParameter (setting.parameterID);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << "bank sets a bool";

            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (setting.value, range.start);
            EXPECT_LE (setting.value, range.end);
            if (range.interval >= 1.0f)
            {
                EXPECT_EQ (setting.value, std::round (setting.value));
            }
        }
    }
}
