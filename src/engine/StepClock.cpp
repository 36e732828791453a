#include "StepClock.h"

#include "Tempo.h"

#include <algorithm>
#include <cmath>

void StepClock::reset() noexcept
{
    currentStep = noStep;
    freeCounter = 0;
    samplesSinceStep = 0;
    wasSynced = false;
}

BlockClock StepClock::forBlock (double bpm, double ppq, bool isPlaying, StepRate rate, TriggerPattern pattern,
                                SliceLength length) const noexcept
{
    const double hostBpm = bpm;
    bpm = tempo::limited (bpm);

    const bool freeRate = rate == StepRate::free;
    BlockClock clock;
    clock.ppq = ppq;
    // Far beyond any real song (a beat every 60 ms for 2000 years) a position
    // no longer fits a step number; the clock then runs free.
    constexpr double furthestPosition = 1.0e12;
    clock.synced = isPlaying && std::abs (ppq) < furthestPosition && ! freeRate;

    clock.stepBeats = stepBeatsOf (rate, pattern);

    clock.beatsPerSample = bpm / (sampleRate * 60.0);
    // No host plays faster than this; a damaged tempo beyond it would carry the
    // positions within a block past any step number.
    constexpr double fastestHostTempo = 1.0e6;
    clock.hostBeatsPerSample = std::isfinite (hostBpm)
                                   ? std::clamp (hostBpm, 0.0, fastestHostTempo) / (sampleRate * 60.0)
                                   : clock.beatsPerSample;
    const double syncStep = (60.0 / bpm) * clock.stepBeats * sampleRate;
    clock.freeStep = sampleRate * freeRunningStepSeconds (rate, pattern);
    clock.stepSamples = clock.synced ? syncStep : clock.freeStep;
    clock.samplesPerBeat = clock.stepSamples / clock.stepBeats;

    clock.barWindow = length != SliceLength::automatic ? std::max (beatsOf (length), 1.0) : 1.0;
    return clock;
}

StepClock::HostChange StepClock::follow (BlockClock& clock, int numSamples) noexcept
{
    auto change = HostChange::none;
    if (clock.synced)
    {
        const double drift = std::abs (clock.ppq - expectedPpq);
        if (! wasSynced)
            change = HostChange::started;
        // More than 64 samples off: a loop, a relocation, a tempo glitch.
        else if (drift > std::max (continuityBeats, 64.0 * clock.beatsPerSample))
            change = HostChange::jumped;
        // A host's rounding. The clock keeps its count, unless the host told a new
        // tempo: its position may have moved at tempi between the two, which the
        // count cannot know. A position within the clock's own rounding is kept as told.
        else if (drift <= continuityBeats && drift > stepEpsilon * clock.stepBeats
                 && juce::exactlyEqual (clock.hostBeatsPerSample, expectedHostBeatsPerSample))
            clock.ppq = expectedPpq;
    }

    wasSynced = clock.synced;
    expectedPpq = clock.ppq + numSamples * clock.hostBeatsPerSample;
    expectedHostBeatsPerSample = clock.hostBeatsPerSample;
    return change;
}

void StepClock::enterStep (const BlockClock& clock, int64_t step) noexcept
{
    currentStep = step;
    currentStepBeats = clock.stepBeats;
    samplesSinceStep = 0;
}

double StepClock::enterCurrentStep (const BlockClock& clock) noexcept
{
    if (clock.synced)
    {
        const auto step = stepContaining (clock.ppq, clock.stepBeats);
        currentStep = step;
        currentStepBeats = clock.stepBeats;
        return (clock.ppq - (double) step * clock.stepBeats) / clock.beatsPerSample;
    }

    return std::fmod ((double) freeCounter, clock.freeStep);
}
