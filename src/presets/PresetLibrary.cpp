#include "processor/PlinketAudioProcessor.h"

juce::File PlinketAudioProcessor::getPresetRootFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Orvane")
        .getChildFile ("Plinket")
        .getChildFile ("Presets");
}

juce::File PlinketAudioProcessor::getFactoryPresetFolder() const
{
    return getPresetRootFolder().getChildFile ("Factory");
}

juce::File PlinketAudioProcessor::getUserPresetFolder() const
{
    return getPresetRootFolder().getChildFile ("User");
}
