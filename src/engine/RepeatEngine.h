#pragma once

#include "CaptureRing.h"
#include "ClickScan.h"
#include "EngineChoices.h"
#include "EngineSettings.h"
#include "ReleasedVoices.h"
#include "Shaping.h"
#include "StepClock.h"
#include "StepEffectsPlayer.h"
#include "SweepFilter.h"
#include "TailVoice.h"

#include <juce_core/juce_core.h>

// The beat-repeat engine. Runs entirely on the audio thread and allocates only in
// prepare().
//
// One sample travels through process() like this: it is recorded into the capture
// ring, the step clock may fire a trigger, the tail, the slice voice and the released
// voices read the ring into the wet pair, the sweep filter colours the wet pair, the
// dry gate blends wet and dry, the step effects act on the result when repeats are
// off, and the soft clipper writes it out.
//
// The input must be finite and within scrubInput's limits; the processor scrubs it
// once on the way in.
class RepeatEngine
{
public:
    RepeatEngine() = default;

    void prepare (double newSampleRate);
    void reset();
    void applySettings (const EngineSettings& newSettings);
    void requestRetrigger() noexcept { retriggerRequested = true; }
    void process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying);

    // Set to 1 by every repeat and step effect, decaying over 60 ms: what the editor flashes.
    float flashLevel() const noexcept { return flash; }
    EventKind eventKind() const noexcept { return kind; }

    // Hears a NaN or infinity from an upstream plug-in as silence, and limits a finite
    // sample far beyond any real level (a damaged upstream buffer), as the engine's
    // arithmetic on it would otherwise overflow into infinities and NaN.
    static void scrubInput (float* samples, int count) noexcept;

private:
    // Where a voice reads within its slice, and how loud, for one sample.
    struct SlicePosition
    {
        double x = 0.0;
        float level = 1.0f;
    };

    // Frame and triggers (RepeatEngine.cpp, RepeatEngineTriggers.cpp)
    void renderWet (float& wetL, float& wetR) noexcept;
    void sweepWet (float& wetL, float& wetR) noexcept;
    void moveDryGate (float gateStep) noexcept;
    float throughDryGate (float wet, float dry) const noexcept;
    void followHostClock (const BlockClock& clock, int numSamples) noexcept;
    void resynchronise() noexcept;
    void serveRetrigger (const BlockClock& clock) noexcept;
    void onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept;
    void stepEffectAtBoundary (const BlockClock& clock, int writeIndex, float r2) noexcept;
    bool patternTriggers (const BlockClock& clock, int64_t step, float r1) const noexcept;
    static bool isBarPattern (TriggerPattern pattern) noexcept;
    bool voiceIsFinishing() const noexcept;
    void announce (EventKind event) noexcept;

    // Slice voice (RepeatEngineVoice.cpp)
    void startVoice (const BlockClock& clock, int writeIndex, int offset, bool reverse) noexcept;
    void startVoiceRandomReverse (const BlockClock& clock, int writeIndex, int offset) noexcept;
    void nextRepeat() noexcept;
    int nextRepeatLength() const noexcept;
    double repeatRate (int length) const noexcept;
    void stopVoice() noexcept;
    void handOverToTail() noexcept;
    void renderVoice (float& wetL, float& wetR) noexcept;
    bool inTapeMode() const noexcept { return tapeStop && ! firstPass; }
    double tapeSpeed() const noexcept;
    SlicePosition slicePosition() noexcept;
    float repeatEnvelope() noexcept;
    void advanceVoice (float& wetL, float& wetR, float sL, float sR) noexcept;
    void releaseVoice() noexcept;
    void releaseVoiceAndTail() noexcept;

    // Repeat shaping (RepeatEngineShaping.cpp)
    float punchedEnvelope (float attackPosition, float remaining) noexcept;
    float fadeAcrossVoice() const noexcept;
    void crush (float& sL, float& sR) noexcept;
    float applyWrapWindow (float& sL, float& sR, double x) const noexcept;

    // Settings and what is derived from them
    EngineSettings settings;
    Shaping shaping;
    double sampleRate = 48000.0;
    bool prepared = false;
    int currentSeed = 42;
    juce::Random stepRandom;
    juce::Random voiceRandom;

    // The parts
    CaptureRing ring;
    StepClock stepClock;
    TailVoice tail;
    ReleasedVoices released;
    ClickScan clickScan;
    SweepFilter repeatFilter;
    StepEffectsPlayer stepEffects;

    // Triggers
    bool retriggerRequested = false;
    bool retriggerWithDice = false;
    bool pendingTrigger = false;
    bool prevHold = false;
    bool prevRepeatOn = true;

    // Output stage
    float dryGate = 1.0f;
    double flashDecay = 0.999;
    float flash = 0.0f;
    EventKind kind = EventKind::none;

    // Slice voice
    bool voiceActive = false;
    bool firstPass = false;
    bool reverseChosen = false;
    bool voiceReversed = false;
    double pitchRatio = 1.0;
    bool pitchShifted = false;
    bool hasLastSlice = false;
    int lastSliceStart = 0;
    int lastSliceLength = 0;
    bool reuseLastSlice = false;
    int sliceStart = 0;
    int sliceLength = 0;
    int baseRepeatLength = 0;
    int playLength = 0;
    int readStart = 0;
    int repeatIndex = -1;
    int repeatCount = 1;
    int repeatPos = 0;
    int repeatLength = 0;
    int voiceElapsed = 0;
    int voiceLength = 0;
    double rate = 1.0;
    bool tapeStop = false;
    bool tapeSlowing = false;
    double tapePos = 0.0;
    int minRepeatLength = 0;
    int repeatFade = 1;
    int snipEnd = 0;
    bool startedFromDry = true;
    float punchEnvelope = 0.0f;
    int attackOrigin = 0;   // the repeat position the current repeat's fade-in counts from
    float voiceGain = 0.0f; // the gain of the voice's latest sample, where a release takes over
    double crushPhase = 1.0;
    float crushHeldLeft = 0.0f, crushHeldRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (RepeatEngine)
};
