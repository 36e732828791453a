#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

namespace plinket::test
{
namespace
{
// A DAW keeps one LV2 world for its whole session. Building and tearing one
// down for every instance unloads the plug-in's library while the plug-in's
// own copy of the framework may still be busy, which now and then corrupted
// the heap; so the programs keep one for their whole run too, and never tear
// it down.
std::shared_ptr<juce::AudioPluginFormat> hostingOf (BundleFormat format)
{
    if (format == BundleFormat::lv2)
    {
        static const auto* sessionWorld =
            new std::shared_ptr<juce::AudioPluginFormat> (std::make_shared<juce::LV2PluginFormat>());
        return *sessionWorld;
    }
    return std::make_shared<juce::VST3PluginFormat>();
}

juce::PluginDescription scan (juce::AudioPluginFormat& hosting, BundleFormat format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    hosting.findAllTypesForFile (found, bundleOf (format).getFullPathName());
    return found.size() == 1 ? *found[0] : juce::PluginDescription();
}
} // namespace

juce::String nameOf (BundleFormat format)
{
    return format == BundleFormat::lv2 ? "LV2" : "VST3";
}

juce::File bundleOf (BundleFormat format)
{
    return juce::File (format == BundleFormat::lv2 ? PLINKET_LV2_BUNDLE : PLINKET_VST3_BUNDLE);
}

juce::PluginDescription describeBundle (BundleFormat format)
{
    return scan (*hostingOf (format), format);
}

HostedPlugin::HostedPlugin (BundleFormat format, double sampleRate, int blockSize) :
    hosting (hostingOf (format)),
    description (scan (*hosting, format))
{
    if (description.fileOrIdentifier.isEmpty())
        return;

    juce::String error;
    plugin = hosting->createInstanceFromDescription (description, sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

bool setChannelLayout (juce::AudioProcessor& plugin, int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return plugin.setBusesLayout ({ { set }, { set } });
}

HostWindow::HostWindow (juce::AudioProcessorEditor& editor) :
    juce::DocumentWindow ("Plinket", juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&editor, true);
    setTopLeftPosition (20, 20);
    setVisible (true);
}
} // namespace plinket::test
