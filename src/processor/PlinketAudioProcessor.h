#pragma once

#include "engine/RepeatEngine.h"
#include "processor/HostTransport.h"
#include "processor/NonFiniteValueGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <mutex>

// The plug-in's one audio processor: owns the parameters, the engine and the
// current-preset bookkeeping, and creates the editor.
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

    // Preset library (message thread).
    juce::File getPresetRootFolder() const;
    juce::File getFactoryPresetFolder() const;
    juce::File getUserPresetFolder() const;
    void installFactoryPresets();
    bool loadPresetFile (const juce::File& file, bool isFactory);
    juce::File saveUserPreset (const juce::String& name);
    bool deleteUserPreset (const juce::File& file);

    // Preset baseline (message thread).
    void capturePresetBaseline();
    bool matchesPresetBaseline() const;
    float getPresetBaselineValue (const juce::String& parameterID) const;
    void rebuildPresetBaseline (const juce::String& presetNameToFind);

    // The preset name and origin are written on the message thread and read by
    // state saves on whatever thread the host uses.
    juce::String getPresetName() const;
    bool getPresetIsFactory() const;
    void setPresetIdentity (const juce::String& name, bool isFactory, const juce::File& file = {});

    // The file the current preset was loaded from or saved to; empty when the
    // preset came from a project, which names it but does not say which file.
    juce::File getPresetFile() const;

    // The type of the state tree, which project states and preset files share.
    // Read from here rather than from the live tree, which a host thread may be
    // replacing at that moment.
    static inline const juce::Identifier stateType{ "PlinketState" };

    juce::AudioProcessorValueTreeState valueTreeState;

    std::atomic<float> triggerFlash{ 0.0f };
    std::atomic<juce::uint32> triggerKind{ 0 };
    std::atomic<float> uiScale{ 1.0f };

    RepeatEngine engine;

    std::atomic<float>* amountParam = nullptr;
    std::atomic<float>* rateParam = nullptr;
    std::atomic<float>* lengthParam = nullptr;
    std::atomic<float>* repeatsParam = nullptr;
    std::atomic<float>* rollParam = nullptr;
    std::atomic<float>* softParam = nullptr;
    std::atomic<float>* reverseParam = nullptr;
    std::atomic<float>* pitchParam = nullptr;
    std::atomic<float>* seedParam = nullptr;
    std::atomic<float>* glideParam = nullptr;
    std::atomic<float>* tapeParam = nullptr;
    std::atomic<float>* snipParam = nullptr;
    std::atomic<float>* fadeParam = nullptr;
    std::atomic<float>* filterParam = nullptr;
    std::atomic<float>* patternParam = nullptr;
    std::atomic<float>* holdParam = nullptr;
    std::atomic<float>* crushParam = nullptr;
    std::atomic<float>* coreParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* gainParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;

    juce::AudioParameterBool* bypassParameter = nullptr;

    juce::AudioBuffer<float> workBuffer;
    int maxBlockSize = 0;
    double currentSampleRate = 44100.0;
    float bypassMix = 0.0f;
    bool bypassEngaged = false;
    HostTransport hostTransport;
    float bypassRampStep = 0.005f;
    float smoothedMix = 1.0f;
    float smoothedGain = 1.0f;
    float smoothingCoeff = 0.01f;

    juce::String presetName{ "Init" };
    bool presetIsFactory = true;
    std::map<juce::String, float> presetBaseline;

private:
    EngineSettings readEngineSettings() const;
    void processChunk (float* left, float* right, int count, double bpm, double ppq, bool isPlaying, float mixTarget,
                       float gainTarget, bool bypassOn);
    juce::ValueTree liveTreeFrom (const juce::ValueTree& restored) const;
    std::atomic<float>* findValueHandle (const juce::String& parameterID) const;

    NonFiniteValueGuard nonFiniteValueGuard{ *this };

    juce::File presetFile;
    mutable std::mutex presetIdentityLock;

    // The host may save or restore the project on a thread of its own while a
    // preset operation on the message thread writes the live state tree's
    // properties; every such touch of the live tree holds this lock. Taken
    // before the framework's own lock on the tree, never on the audio thread.
    std::mutex liveStateLock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PlinketAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlinketAudioProcessor)
};
