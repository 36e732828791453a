#pragma once

#include "EngineSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The beat-repeat engine: capture ring, step clock, triggers, slice voice and
// step effects. Runs entirely on the audio thread and allocates only in prepare().
class RepeatEngine
{
public:
    RepeatEngine() = default;

    void prepare (double newSampleRate);
    void reset();
    void applySettings (const EngineSettings& newSettings);
    void requestRetrigger() noexcept { retriggerRequested = true; }
    void process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying);

    float flashLevel = 0.0f;
    int eventKind = 0;

private:
    EngineSettings settings;
    double sampleRate = 48000.0;
    bool prepared = false;
    int captureLength = 0;
    int writePos = 0;
    std::vector<float> captureLeft, captureRight;
    bool retriggerRequested = false;

    JUCE_DECLARE_NON_COPYABLE (RepeatEngine)
};
