#pragma once

#include "core/ParameterTable.h"
#include "engine/RepeatEngine.h"
#include "presets/PresetManager.h"
#include "processor/BypassStage.h"
#include "processor/HostTransport.h"
#include "processor/NonFiniteValueGuard.h"
#include "processor/PostedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

// The plug-in's one audio processor: owns the parameters, the engine and the
// presets, and creates the editor.
class PlinketAudioProcessor : public juce::AudioProcessor
{
public:
    PlinketAudioProcessor();
    ~PlinketAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // What the editor reads and drives: the parameters, the presets, the
    // latest trigger and the window's scale.
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return valueTreeState; }
    const juce::AudioProcessorValueTreeState& getParameterState() const noexcept { return valueTreeState; }
    juce::RangedAudioParameter& parameterFor (ParameterKey key) const;
    float getParameterValue (ParameterKey key) const noexcept;
    PresetManager& getPresets() noexcept { return presets; }
    const PresetManager& getPresets() const noexcept { return presets; }

    // The engine's flash level (1 at a repeat's start, decaying) and the kind
    // of the latest event, as the last processed block left them.
    float getTriggerFlash() const noexcept { return triggerFlash.load (std::memory_order_relaxed); }
    EventKind getTriggerKind() const noexcept
    {
        return choiceFromIndex<EventKind> ((int) triggerKind.load (std::memory_order_relaxed));
    }

    float getUiScale() const noexcept { return uiScale.load(); }
    void setUiScale (float newScale) noexcept { uiScale.store (newScale); }

private:
    EngineSettings readEngineSettings() const;
    void processChunk (float* left, float* right, int count, double bpm, double ppq, bool isPlaying, float mixTarget,
                       float gainTarget);
    void blendSettled (float* wet, const float* dry, int count) const noexcept;
    void listenWhileBypassed (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    bool isOn (ParameterKey key) const noexcept;
    juce::ValueTree liveTreeFrom (const juce::ValueTree& restored) const;
    void rebuildPresetBaselineLater (const juce::String& presetName);

    juce::AudioProcessorValueTreeState valueTreeState;

    // The parameters' live values by key, for the audio thread.
    std::array<std::atomic<float>*, parameterCount> parameterValues{};

    // The host may save or restore the project on a thread of its own while a
    // preset operation on the message thread writes the live state tree's
    // properties; every such touch of the live tree holds this lock. Taken
    // before the framework's own lock on the tree, never on the audio thread.
    std::mutex liveStateLock;
    PresetManager presets{ valueTreeState, liveStateLock };

    NonFiniteValueGuard nonFiniteValueGuard{ *this };
    PostedCalls postedCalls;

    std::atomic<float> triggerFlash{ 0.0f };
    std::atomic<juce::uint32> triggerKind{ 0 };
    std::atomic<float> uiScale{ 1.0f };

    RepeatEngine engine;
    juce::AudioBuffer<float> workBuffer;
    int maxBlockSize = 0;
    double currentSampleRate = 44100.0;
    BypassStage bypass;
    bool engineClearPending = false;
    HostTransport hostTransport;
    float smoothedMix = 1.0f;
    float smoothedGain = 1.0f;

    // The output gain of a setting in decibels, worked out again only when it moves.
    struct GainOfDecibels
    {
        float operator() (float decibels) noexcept;
        float lastDecibels = 0.0f;
        float lastGain = 1.0f;
    } gainOfDecibels;
    float smoothingCoeff = 0.01f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlinketAudioProcessor)
};
