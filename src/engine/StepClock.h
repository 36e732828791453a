#pragma once

#include "EngineChoices.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The clock of one process() call, fixed for the whole call.
struct BlockClock
{
    bool synced = false;
    double ppq = 0.0;
    double stepBeats = 0.5;
    double beatsPerSample = 0.0;
    // How fast the host's position moves: at the host's own tempo, which differs
    // from the clock's where the clock holds it at its range's end.
    double hostBeatsPerSample = 0.0;
    double stepSamples = 0.0;
    double samplesPerBeat = 24000.0;
    double freeStep = 0.0;
    double barWindow = 1.0;
};

// Numbers the steps: on the host's grid while its transport plays, on a free-running
// sample counter otherwise. Knows which step the engine is in and how far into it.
class StepClock
{
public:
    static constexpr int64_t noStep = std::numeric_limits<int64_t>::min();

    // A position within rounding of a step boundary counts as on it.
    static constexpr double stepEpsilon = 1.0e-9;

    // Hosts that build the position from bar and beat numbers round it to ticks of
    // 1/1920 beat, so two tellings of a steady transport may disagree by a tick. A
    // position this close to the one the clock counted on to continues its count.
    static constexpr double continuityBeats = 2.0 / 1920.0;

    // What the host's transport did since the last block.
    enum class HostChange
    {
        none,
        started,
        jumped
    };

    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void reset() noexcept;

    BlockClock forBlock (double bpm, double ppq, bool isPlaying, StepRate rate, TriggerPattern pattern,
                         SliceLength length) const noexcept;
    // Tells what the host's transport did since the last block. A position that
    // continues the clock's own count within a host's rounding is replaced by the
    // count, so that a wobbling host plays the grid of a steady one.
    HostChange follow (BlockClock& clock, int numSamples) noexcept;

    // The step that sample `sampleIndex` of the block lies in: the host's position
    // moves at its own tempo, even where the clock holds the step length at its range's end.
    int64_t stepAt (const BlockClock& clock, int sampleIndex) const noexcept
    {
        if (clock.synced)
            return stepContaining (sampleIndex * clock.hostBeatsPerSample + clock.ppq, clock.stepBeats);

        return freeStepOf (clock, freeCounter);
    }

    // A step the clock has left behind comes back only through a host position told a
    // little behind its count (one beyond rounding, or with a new tempo); its boundary
    // has fired already. A jump forgets the step, and a new step length starts afresh.
    bool isNewStep (const BlockClock& clock, int64_t step) const noexcept
    {
        if (step == currentStep)
            return false;
        const bool steppedBack = clock.synced && currentStep != noStep
                                 && juce::exactlyEqual (clock.stepBeats, currentStepBeats) && step < currentStep;
        return ! steppedBack;
    }
    void enterStep (const BlockClock& clock, int64_t step) noexcept;

    // Claims the step the block starts in, so that its first sample is no boundary.
    // Returns how many samples of the step have already passed.
    double enterCurrentStep (const BlockClock& clock) noexcept;
    void forgetStep() noexcept { currentStep = noStep; }

    // Whether every sample of a block of `numSamples` lies in the step its first
    // sample lies in, so that only the first can be a boundary. A block's positions
    // only move forwards, so its two ends tell, and the step number is worked out
    // once or twice a block instead of at every sample.
    bool staysInOneStep (const BlockClock& clock, int numSamples) const noexcept
    {
        if (clock.synced)
            return stepAt (clock, 0) == stepAt (clock, numSamples - 1);

        const int64_t lastCount = freeCounter + numSamples - 1;
        return lastCount <= freeCounterWrap() && freeStepOf (clock, freeCounter) == freeStepOf (clock, lastCount);
    }

    // Moves on by one sample.
    void advance (const BlockClock& clock) noexcept
    {
        ++samplesSinceStep;

        if (! clock.synced && ++freeCounter > freeCounterWrap())
            freeCounter = 0;
    }

    // Moves on by `numSamples` within a block that stays in one step, as that many
    // calls of advance() would.
    void advanceBy (const BlockClock& clock, int numSamples) noexcept
    {
        samplesSinceStep += numSamples;

        // Staying in one step, the counter can pass its wrap only with its last sample.
        if (! clock.synced && (freeCounter += numSamples) > freeCounterWrap())
            freeCounter = 0;
    }

    // How far into the step the clock is, from 0 to 1.
    double progressThroughStep (const BlockClock& clock) const noexcept
    {
        return std::clamp ((double) samplesSinceStep / std::max (clock.stepSamples, 1.0), 0.0, 1.0);
    }

    // The step of the host's grid a position in beats lies in.
    static int64_t stepContaining (double beats, double stepBeats) noexcept
    {
        return (int64_t) std::floor (beats / stepBeats + stepEpsilon);
    }

private:
    // The step the free-running counter is in at `count`.
    static int64_t freeStepOf (const BlockClock& clock, int64_t count) noexcept
    {
        return (int64_t) ((double) count / clock.freeStep);
    }

    // Wrap after a day so the counter's precision as a double never degrades.
    int64_t freeCounterWrap() const noexcept { return (int64_t) (sampleRate * 86400.0); }

    double sampleRate = 48000.0;
    int64_t currentStep = noStep;
    double currentStepBeats = 0.0;
    int64_t freeCounter = 0;
    int64_t samplesSinceStep = 0;
    bool wasSynced = false;
    double expectedPpq = -1.0e9;
    double expectedHostBeatsPerSample = 0.0;
};
