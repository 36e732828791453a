#include "presets/PresetFile.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"
#include "support/PresetParameters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

using plinket::test::FakePlayHead;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// How much traffic a run makes, however fast the machine: the user loads this many
// presets, one every few audio blocks, and every other thread makes at least its share.
constexpr int userPresetLoads = 150;
constexpr int audioBlocksPerUserAction = 24;
constexpr int leastCallsOfEachThread = 500;

struct RestorableState
{
    juce::String presetName;
    juce::MemoryBlock blob;
};

RestorableState makeState (const juce::String& name, float amount, float scale, bool hold)
{
    PlinketAudioProcessor source;
    plinket::test::setParameter (source, ParameterKey::amount, amount);
    plinket::test::setParameter (source, ParameterKey::hold, hold ? 1.0f : 0.0f);
    plinket::test::setParameter (source, ParameterKey::filter, -amount);
    source.getPresets().setPresetIdentity (name, false);
    source.setUiScale (scale);

    RestorableState state{ name, {} };
    source.getStateInformation (state.blob);
    return state;
}

// A saved blob that is whole: it parses, has the right root and carries one
// of the names the other threads can have set.
bool isWholeSave (const juce::MemoryBlock& blob, const juce::StringArray& possibleNames)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (xml == nullptr || ! xml->hasTagName ("PlinketState"))
        return false;

    const auto scale = xml->getDoubleAttribute ("uiScale");
    return possibleNames.contains (xml->getStringAttribute ("presetName")) && scale >= 0.6 && scale <= 1.3
           && xml->getNumChildElements() == (int) parameterCount;
}

template <typename Action>
std::thread repeatUntil (const std::atomic<bool>& stop, std::atomic<int>& count, Action action)
{
    return std::thread (
        [&stop, &count, action]() mutable
        {
            while (! stop.load())
            {
                action();
                ++count;
            }
        });
}
} // namespace

// What a host does at once: saves the project on one thread, restores an undo
// step on another, plays audio on its audio thread and automates from a
// fourth, while the editor's timer runs and the user loads presets on the
// message thread.
TEST (ConcurrentHostCalls, SaveRestoreAudioAutomationAndEditorRunTogether)
{
    PlinketAudioProcessor processor;
    processor.getPresets().installFactoryPresets();
    const auto factoryPresets = factoryPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
    ASSERT_FALSE (factoryPresets.isEmpty());

    const RestorableState states[]{ makeState ("Undo Step A", 0.9f, 0.7f, true),
                                    makeState ("Undo Step B", 0.2f, 1.2f, false) };
    juce::StringArray possibleNames{ "Init", states[0].presetName, states[1].presetName };
    for (const auto& file : factoryPresets)
        possibleNames.add (juce::XmlDocument::parse (file)->getStringAttribute ("presetName"));

    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    // Laid out and painted once before the other threads start, as a host shows
    // a window: the framework's generic editor registers its parameter
    // listeners lazily, and the framework walks the processor's listener list
    // without that list's lock.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (plinket::test::runPostedCalls());
    editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_TRUE (plinket::test::runPostedCalls());

    std::atomic<bool> stop{ false };
    std::atomic<int> saves{ 0 }, restores{ 0 }, blocks{ 0 }, automationPoints{ 0 };
    std::atomic<int> brokenSaves{ 0 }, nonFiniteBlocks{ 0 };

    auto saver = repeatUntil (stop, saves,
                              [&]
                              {
                                  juce::MemoryBlock blob;
                                  processor.getStateInformation (blob);
                                  brokenSaves += isWholeSave (blob, possibleNames) ? 0 : 1;
                                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
                              });

    auto restorer = repeatUntil (stop, restores,
                                 [&, next = 0]() mutable
                                 {
                                     const auto& blob = states[next++ % 2].blob;
                                     processor.setStateInformation (blob.getData(), (int) blob.getSize());
                                     std::this_thread::sleep_for (std::chrono::milliseconds (3));
                                 });

    auto audio = repeatUntil (
        stop, blocks,
        [&, buffer = juce::AudioBuffer<float> (2, blockSize), midi = juce::MidiBuffer(), position = 0]() mutable
        {
            plinket::test::fillUnique (buffer, position);
            processor.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                    {
                        ++nonFiniteBlocks;
                        return;
                    }
            position += blockSize;
            playHead.advance (blockSize, sampleRate);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        });

    auto automation = repeatUntil (stop, automationPoints,
                                   [&, random = juce::Random (7)]() mutable
                                   {
                                       const auto& parameters = processor.getParameters();
                                       auto* parameter = parameters[random.nextInt (parameters.size() - 1)];
                                       parameter->setValueNotifyingHost (random.nextFloat());
                                       std::this_thread::sleep_for (std::chrono::milliseconds (2));
                                   });

    // The message thread: timers, posted baseline rebuilds, painting, and a user
    // who loads a preset and looks at its name every few audio blocks.
    juce::Random user (11);
    int presetLoads = 0, paints = 0, blocksAtLastLoad = 0;
    const auto userActs = [&]
    {
        blocksAtLastLoad = blocks.load();
        presetLoads +=
            processor.getPresets().loadPresetFile (factoryPresets[user.nextInt (factoryPresets.size())], true) ? 1 : 0;
        EXPECT_TRUE (possibleNames.contains (processor.getPresets().getPresetName()));
        processor.getPresets().matchesBaseline();
        editor->createComponentSnapshot (editor->getLocalBounds());
        ++paints;
    };
    const bool trafficMade = plinket::test::runMessagesUntil (
        [&]
        {
            if (blocks.load() >= blocksAtLastLoad + audioBlocksPerUserAction)
                userActs();
            return presetLoads >= userPresetLoads && saves.load() >= leastCallsOfEachThread
                   && restores.load() >= leastCallsOfEachThread && automationPoints.load() >= leastCallsOfEachThread;
        });

    stop = true;
    for (auto* thread : { &saver, &restorer, &audio, &automation })
        thread->join();
    editor.reset();
    EXPECT_TRUE (plinket::test::runPostedCalls());

    EXPECT_EQ (brokenSaves.load(), 0);
    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_TRUE (trafficMade) << "a thread stalled";

    std::cout << "[ threads ] " << saves.load() << " saves, " << restores.load() << " restores, " << blocks.load()
              << " audio blocks, " << automationPoints.load() << " automation points, " << presetLoads
              << " preset loads, " << paints << " editor paints" << std::endl;
}
