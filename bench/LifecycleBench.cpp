/*
 * Times the lifecycle calls a host waits on: construction, first prepare, saving and restoring
 * state, opening the editor with and without the factory preset install, the install alone, and
 * loading factory preset files. Timing is paused around setup and teardown so only the call under
 * test counts. The processor may post calls to the message thread, which runPostedCalls drains.
 * State restore is timed once without that drain and once with it. Registration happens during
 * static initialisation, each benchmark reported in microseconds.
 */
#include "BenchSupport.h"
#include "presets/PresetFile.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace plinket::bench;

namespace
{
// Delivers the calls posted so far without waiting for more.
void runPostedCalls()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

// Two parameters moved from their defaults, so restoring this state changes values.
juce::MemoryBlock savedState()
{
    PlinketAudioProcessor processor;
    setParameter (processor, ParameterKey::amount, 0.8f);
    setParameter (processor, ParameterKey::pitch, 0.7f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void createProcessor (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<PlinketAudioProcessor>();
        // Keeps the construction from being optimised away; destruction is left out of the timing.
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

// The first prepare at a sample rate allocates the ten-second ring.
void prepareToPlay (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // A fresh processor for each iteration, so every timed prepare is a first one.
        auto processor = std::make_unique<PlinketAudioProcessor>();
        state.ResumeTiming();
        processor->prepareToPlay (sampleRate, 512);
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

void getStateInformation (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    for (auto _ : state)
    {
        // A new block for each call, so every call writes into an empty one.
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        benchmark::DoNotOptimize (blob.getData());
    }
}

// The call itself: the host waits for this much.
void setStateInformation (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    const auto blob = savedState();
    for (auto _ : state)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        state.PauseTiming();
        // Posted calls are drained untimed so they do not pile up across iterations.
        runPostedCalls();
        state.ResumeTiming();
    }
}

// The call and the baseline rebuild it posts to the message thread.
void restoreWithBaseline (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    const auto blob = savedState();
    for (auto _ : state)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // Here the drain is inside the timing, so the rebuild it delivers is counted.
        runPostedCalls();
    }
}

// The first editor opening on a machine writes the factory presets to disk.
void openEditorFirstTime (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    bool installed = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each timed opening finds no presets and has to install them again.
        presetRootFolder().deleteRecursively();
        state.ResumeTiming();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        state.PauseTiming();
        editor.reset();
        // Stays true only if every iteration left at least one file in the factory folder.
        installed = installed && factoryPresetFolder().getNumberOfChildFiles (juce::File::findFiles) > 0;
        state.ResumeTiming();
    }
    state.SetLabel (installed ? "factory presets installed" : "the editor installed no factory presets");
}

// The install on its own, into an empty preset folder.
void installFactoryPresets (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        presetRootFolder().deleteRecursively();
        state.ResumeTiming();
        processor.getPresets().installFactoryPresets();
    }
}

void openEditor (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    // The first opening, with its install, happens before timing, so the timed openings find the
    // presets already on disk.
    std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor()).reset();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void loadPreset (benchmark::State& state)
{
    PlinketAudioProcessor processor;
    processor.getPresets().installFactoryPresets();
    // Only .xml files directly in the factory folder.
    const auto files = factoryPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
    if (files.isEmpty())
    {
        state.SkipWithError ("no factory presets were installed");
        return;
    }

    int next = 0;
    for (auto _ : state)
    {
        if (! processor.getPresets().loadPresetFile (files[next], true))
        {
            state.SkipWithError ("a factory preset did not load");
            return;
        }
        // Cycles through the files; with three, the order is 0, 1, 2, 0 and so on.
        next = (next + 1) % files.size();
    }
}

const int registered = []
{
    // Gives every lifecycle benchmark microsecond units.
    const auto register_ = [] (const char* name, void (*function) (benchmark::State&))
    { benchmark::RegisterBenchmark (name, function)->Unit (benchmark::kMicrosecond); };

    register_ ("lifecycle/create processor", createProcessor);
    register_ ("lifecycle/prepareToPlay 48 kHz", prepareToPlay);
    register_ ("lifecycle/getStateInformation", getStateInformation);
    register_ ("lifecycle/setStateInformation", setStateInformation);
    register_ ("lifecycle/setStateInformation and posted baseline rebuild", restoreWithBaseline);
    register_ ("lifecycle/open editor, first time (factory install)", openEditorFirstTime);
    register_ ("lifecycle/open editor", openEditor);
    register_ ("lifecycle/install factory presets", installFactoryPresets);
    register_ ("lifecycle/load factory preset", loadPreset);
    return 0;
}();
} // namespace
