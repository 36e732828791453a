#pragma once

#include "CaptureRing.h"
#include "EngineChoices.h"
#include "EngineSettings.h"
#include "EventLight.h"
#include "Retrigger.h"
#include "Shaping.h"
#include "SliceVoice.h"
#include "StepClock.h"
#include "StepDice.h"
#include "StepEffectsPlayer.h"
#include "SweepFilter.h"

#include <juce_core/juce_core.h>

// The beat-repeat engine. Runs entirely on the audio thread and allocates only in
// prepare().
//
// One sample travels through process() like this: it is recorded into the capture
// ring, the step clock may fire a trigger, the slice voice (with its tail and the
// voices it let go of) reads the ring into the wet pair, the sweep filter colours the
// wet pair, the dry gate blends wet and dry, the step effects act on the result when
// repeats are off, and the soft clipper writes it out.
//
// The input must be finite and within scrubInput's limits; the processor scrubs it
// once on the way in.
class RepeatEngine
{
public:
    RepeatEngine() = default;

    // Returns whether the engine carried on with what it held: a host preparing
    // again at the rate it plays at keeps the recorded audio and the voice.
    bool prepare (double newSampleRate);
    void reset();
    void applySettings (const EngineSettings& newSettings);
    void requestRetrigger() noexcept { retrigger.request(); }
    void process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying);

    // While the processor's bypass hides the engine entirely: the first such block
    // stops everything that plays (no one hears it go), and from then on the input
    // is only recorded, so that a repeat after bypass replays what the listener heard.
    void stopForBypass() noexcept;
    void listen (const float* left, const float* right, int numSamples) noexcept;

    // Set to 1 by every repeat and step effect, decaying over the flash fade (EngineTiming.h): what the
    // editor flashes.
    float flashLevel() const noexcept { return light.flash(); }
    EventKind eventKind() const noexcept { return light.kind(); }

    // Hears a NaN or infinity from an upstream plug-in as silence, and limits a finite
    // sample far beyond any real level (a damaged upstream buffer), as the engine's
    // arithmetic on it would otherwise overflow into infinities and NaN.
    static void scrubInput (float* samples, int count) noexcept;

private:
    // Frame and triggers (RepeatEngine.cpp, RepeatEngineTriggers.cpp)
    bool isResting() const noexcept;
    void restThrough (const BlockClock& clock, float* left, float* right, int count) noexcept;
    void sweepWet (float& wetL, float& wetR) noexcept;
    void moveDryGate (float gateStep) noexcept;
    float throughDryGate (float wet, float dry) const noexcept;
    void followHostClock (BlockClock& clock, int numSamples) noexcept;
    void resynchronise() noexcept;
    void serveRetrigger (const BlockClock& clock) noexcept;
    void onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept;
    void stepEffectAtBoundary (const BlockClock& clock, int writeIndex, float reverseDraw) noexcept;
    bool patternTriggers (const BlockClock& clock, int64_t step, float triggerDraw) const noexcept;
    static bool isBarPattern (TriggerPattern pattern) noexcept;
    void startVoice (const BlockClock& clock, int writeIndex, int offset, bool reverse) noexcept;
    void startVoiceRandomReverse (const BlockClock& clock, int writeIndex, int offset) noexcept;

    // Settings and what is derived from them
    EngineSettings settings;
    Shaping shaping;
    double sampleRate = 48000.0;
    bool prepared = false;
    StepDice dice;

    // The parts
    CaptureRing ring;
    StepClock stepClock;
    EventLight light;
    SliceVoice voice{ ring, settings, shaping, light };
    SweepFilter repeatFilter;
    StepEffectsPlayer stepEffects{ ring, settings, shaping };

    // Triggers
    Retrigger retrigger;
    bool prevRepeatOn = true;
    bool awaitingFirstSettings = true; // the first settings after a reset switch modes at once

    // Output stage
    float dryGate = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (RepeatEngine)
};
