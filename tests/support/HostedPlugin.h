#pragma once

#include "support/ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plinket::test
{
enum class BundleFormat
{
    vst3,
    lv2
};

juce::String nameOf (BundleFormat format);

// The built bundle of a format, where the build leaves it.
juce::File bundleOf (BundleFormat format);

// What a host's scan of the bundle finds; empty unless it finds exactly one plug-in.
juce::PluginDescription describeBundle (BundleFormat format);

// One instance of a built bundle, loaded through the framework's hosting of its
// format the way a DAW loads it. The hosting object lives as long as the
// instance, because an LV2 instance keeps using the format's world.
struct HostedPlugin
{
    explicit HostedPlugin (BundleFormat format = BundleFormat::vst3, double sampleRate = 48000.0, int blockSize = 512);
    HostedPlugin (HostedPlugin&&) noexcept = default;
    // Assigning would release the old hosting object before the old instance.
    HostedPlugin& operator= (HostedPlugin&&) = delete;

    explicit operator bool() const { return plugin != nullptr; }
    juce::AudioPluginInstance& operator*() const { return *plugin; }
    juce::AudioPluginInstance* operator->() const { return plugin.get(); }

    std::shared_ptr<juce::AudioPluginFormat> hosting;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// A parameter as a host's automation lane finds it: by the name it shows.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name);

inline juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, ParameterKey key)
{
    return findParameter (plugin, hostNameOf (key));
}

// Mono or stereo in and out, as a host sets up a track.
bool setChannelLayout (juce::AudioProcessor& plugin, int numChannels);

// A host's plug-in window: a top-level window around the editor that follows
// the editor's size, the way a DAW frames a plug-in.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor);
};

} // namespace plinket::test
