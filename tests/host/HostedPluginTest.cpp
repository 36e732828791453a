/*
 * Checks the built VST3 bundle from the host's side: its factory description, the parameters it
 * exposes and their default texts, the bus layouts it accepts, state round-tripping between two
 * instances, audio processing under a moving play head, and the moduleinfo.json shipped inside the
 * bundle. Each test loads its own HostedPlugin instance, apart from the factory and module-info
 * tests, which only read the bundle. The table of parameter rows is the single expected order
 * against which the hosted parameter list is checked index by index.
 */
#include "support/HostedPlugin.h"
#include "support/HostSimulation.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using plinket::test::BundleFormat;
using plinket::test::HostedPlugin;
using plinket::test::hostNameOf;

// Resolved once, at static initialisation, and shared by the factory test and the module-info
// test.
const juce::File bundle = plinket::test::bundleOf (BundleFormat::vst3);

// One expected hosted parameter: defaultText is what getCurrentValueAsText shows on a freshly
// loaded instance.
struct HostedParameterRow
{
    ParameterKey key;
    const char* defaultText;
};

// Row i is compared with the host's parameter i, so rows must follow the plug-in's parameter
// order; bypass is last, at index 20, which the state test relies on.
const HostedParameterRow hostedParameters[]{
    { ParameterKey::amount, "0.5000" },
    { ParameterKey::rate, "1/8" },
    { ParameterKey::repeats, "4" },
    { ParameterKey::roll, "0.0000" },
    { ParameterKey::declickPunch, "0.5000" },
    { ParameterKey::reverse, "0.2500" },
    { ParameterKey::pitch, "0.5000" },
    { ParameterKey::seed, "42" },
    { ParameterKey::glide, "0.0000" },
    { ParameterKey::tape, "0.0000" },
    { ParameterKey::snip, "0.0000" },
    { ParameterKey::fade, "0.0000" },
    { ParameterKey::filter, "0.0000" },
    { ParameterKey::pattern, "DICE" },
    { ParameterKey::hold, "Off" },
    { ParameterKey::crush, "0.0000" },
    { ParameterKey::length, "AUTO" },
    { ParameterKey::repeatOn, "On" },
    { ParameterKey::mix, "1.0000" },
    { ParameterKey::gain, "0.0" },
    { ParameterKey::bypass, "Off" },
};
} // namespace

TEST (HostedPlugin, FactoryDescribesOneModulationEffect)
{
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    const auto description = plinket::test::describeBundle (BundleFormat::vst3);

    EXPECT_EQ (description.name, "Plinket");
    EXPECT_EQ (description.manufacturerName, "Orvane");
    EXPECT_EQ (description.category, "Fx|Modulation");
    EXPECT_EQ (description.version, "2.1.1");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST (HostedPlugin, ParametersAppearInOrderWithNamesAndDefaultTexts)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin);

    const auto& parameters = plugin->getParameters();
    // Checked first so that the loop below never indexes past the end of the table.
    ASSERT_EQ (parameters.size(), (int) std::size (hostedParameters));
    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (parameters[i]->getName (100), hostNameOf (hostedParameters[i].key));
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), juce::String (hostedParameters[i].defaultText));
    }

    // Hosts also find bypass through this dedicated call, so it must resolve to the same named
    // parameter as the last row.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), hostNameOf (ParameterKey::bypass));
}

TEST (HostedPlugin, AcceptsStereoAndMonoButNotMixedLayouts)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin);

    auto layoutOf = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };

    // Only asks whether stereo in and out is supported, while the setBusesLayout calls below
    // actually apply a layout; after mono in and mono out the output count drops to 1.
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (
        layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
    // A mono input with a stereo output is refused.
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
}

TEST (HostedPlugin, StateSavedByOneInstanceRestoresInAnother)
{
    HostedPlugin source, target;
    ASSERT_TRUE (source);
    ASSERT_TRUE (target);

    // Hosted parameters are normalised: amount 0.8, rate 3 of 0..6 ("1/32"), bypass on.
    const auto& sourceParameters = source->getParameters();
    sourceParameters[0]->setValueNotifyingHost (0.8f);
    sourceParameters[1]->setValueNotifyingHost (0.5f);
    sourceParameters[20]->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    // The target takes the source's raw bytes; every parameter is compared afterwards, so
    // untouched defaults must round-trip as well as the three changed ones.
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto& targetParameters = target->getParameters();
    for (int i = 0; i < sourceParameters.size(); ++i)
        EXPECT_FLOAT_EQ (targetParameters[i]->getValue(), sourceParameters[i]->getValue()) << i;
    EXPECT_EQ (targetParameters[1]->getCurrentValueAsText(), "1/32");
    EXPECT_EQ (targetParameters[20]->getCurrentValueAsText(), "On");
}

TEST (HostedPlugin, ProcessesAudioAsAHostDrivesIt)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin);
    plinket::test::FakePlayHead playHead;
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    // 48000 samples in 512-sample blocks gives 94 blocks; the last starts at 47616, so 48128
    // samples are processed in all.
    for (int start = 0; start < 48000; start += 512)
    {
        juce::AudioBuffer<float> block (2, 512);
        plinket::test::fillUnique (block, start);
        plugin->processBlock (block, midi);
        // Only the left channel is checked: no output sample may reach a magnitude of 1.
        for (int i = 0; i < 512; ++i)
            ASSERT_LT (std::abs (block.getSample (0, i)), 1.0f);
        // Advanced after each block, so every block sees the play head at its own start.
        playHead.advance (512, 48000.0);
    }
    plugin->releaseResources();
}

TEST (HostedPlugin, ModuleInfoListsTheThreeClasses)
{
    const auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE (moduleInfo.existsAsFile());
    const auto json = juce::JSON::parse (moduleInfo);

    EXPECT_EQ (json["Name"].toString(), "Plinket");
    EXPECT_EQ (json["Version"].toString(), "2.1.1");
    EXPECT_EQ (json["Factory Info"]["Vendor"].toString(), "Orvane");

    const auto* classes = json["Classes"].getArray();
    ASSERT_NE (classes, nullptr);
    ASSERT_EQ (classes->size(), 3);

    const std::pair<const char*, const char*> expected[]{
        { "ABCDEF019182FAEB4F72766E506C6E6B", "Audio Module Class" },
        { "ABCDEF011234ABCD4F72766E506C6E6B", "Component Controller Class" },
        { "ABCDEF01C0DEF00D4F72766E506C6E6B", "Plugin Compatibility Class" },
    };
    // Classes are matched by position, so their order in the file must follow the expected table.
    for (int i = 0; i < 3; ++i)
    {
        const auto& entry = classes->getReference (i);
        EXPECT_EQ (entry["CID"].toString(), expected[i].first);
        EXPECT_EQ (entry["Category"].toString(), expected[i].second);
        // Every class must carry the same name, vendor and version as the factory description
        // checked above.
        EXPECT_EQ (entry["Name"].toString(), "Plinket");
        EXPECT_EQ (entry["Vendor"].toString(), "Orvane");
        EXPECT_EQ (entry["Version"].toString(), "2.1.1");
        EXPECT_EQ (entry["SDKVersion"].toString(), "VST 3.7.12");
    }
}
