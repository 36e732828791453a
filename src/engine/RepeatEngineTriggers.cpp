#include "RepeatEngine.h"

#include <cmath>

namespace
{
constexpr int freeRateIndex = 6;
constexpr double freeStepSeconds = 0.125;
constexpr double stepEpsilon = 1.0e-9;

// The rate choices are not in musical order: "1/2" and "1/1" come after "1/32".
double stepBeatsForRate (int rateIndex) noexcept
{
    if (rateIndex == 4)
        return 2.0;
    if (rateIndex == 5)
        return 4.0;
    return 1.0 / std::pow (2.0, std::min (std::max (rateIndex, 0), 3));
}

int64_t floorStep (double beats, double stepBeats) noexcept
{
    return (int64_t) std::floor (beats / stepBeats + stepEpsilon);
}
} // namespace

bool RepeatEngine::isBarPattern (int patternIndex) noexcept
{
    return patternIndex == everyBar || patternIndex == everyTwoBars || patternIndex == fillFour;
}

RepeatEngine::BlockClock RepeatEngine::clockForBlock (double bpm, double ppq, bool isPlaying) noexcept
{
    if (! std::isfinite (bpm) || bpm < 5.0 || bpm > 990.0)
        bpm = 120.0;

    BlockClock clock;
    clock.ppq = ppq;
    // Far beyond any real song (a beat every 60 ms for 2000 years) a position
    // no longer fits a step number; the clock then runs free.
    constexpr double furthestPosition = 1.0e12;
    clock.synced = isPlaying && std::abs (ppq) < furthestPosition && settings.rateIndex != freeRateIndex;

    clock.stepBeats = stepBeatsForRate (settings.rateIndex);
    if (settings.patternIndex == triplet)
        clock.stepBeats *= 2.0 / 3.0;

    clock.beatsPerSample = bpm / (sampleRate * 60.0);
    const double syncStep = (60.0 / bpm) * clock.stepBeats * sampleRate;
    clock.freeStep =
        settings.rateIndex == freeRateIndex ? sampleRate * freeStepSeconds : sampleRate * clock.stepBeats * 0.5;
    clock.stepSamples = clock.synced ? syncStep : clock.freeStep;
    samplesPerBeat = clock.stepSamples / clock.stepBeats;

    clock.barWindow = settings.lengthFixed ? std::max (settings.lengthBeats, 1.0) : 1.0;
    return clock;
}

void RepeatEngine::followHostClock (const BlockClock& clock, int numSamples) noexcept
{
    if (clock.synced)
    {
        // Every transport start replays the same decisions for the same seed.
        if (! wasSynced)
        {
            stepRandom.setSeed (currentSeed);
            resynchronise();
        }
        else if (std::abs (clock.ppq - expectedPpq) > 64.0 * clock.beatsPerSample)
        {
            resynchronise();
        }
    }

    wasSynced = clock.synced;
    expectedPpq = clock.ppq + numSamples * clock.beatsPerSample;
}

void RepeatEngine::resynchronise() noexcept
{
    stepIndex = noStep;
    releaseVoice();
    retriggerWithDice = true;
    retriggerRequested = true;
}

void RepeatEngine::serveRetrigger (const BlockClock& clock) noexcept
{
    const bool withDice = retriggerWithDice;
    retriggerRequested = false;
    retriggerWithDice = false;
    releaseVoiceAndTail();

    bool trig = true;
    bool reverse = false;

    if (withDice)
    {
        const float r1 = stepRandom.nextFloat();
        const float r2 = stepRandom.nextFloat();
        stepRandom.nextFloat();
        trig = r1 < settings.amount;
        reverse = r2 < settings.reverseChance;

        if (settings.lengthFixed && ! settings.hold && clock.synced && isBarPattern (settings.patternIndex))
        {
            trig = patternTriggers (clock, floorStep (clock.ppq, clock.stepBeats), r1);
            reverse = false;
        }
    }

    const double offset = enterCurrentStep (clock);

    if (! trig || ! settings.repeatOn)
        return;

    // Late in a step there is too little of it left to be worth slicing; wait for the next one.
    if (offset > clock.stepSamples * 0.5)
    {
        pendingTrigger = true;
        return;
    }

    const auto start = (int) std::min ((long long) captureLength - 1, std::max (0LL, std::llround (offset)));
    if (withDice)
        startVoice (clock.stepSamples, writePos, start, reverse);
    else
        startVoiceRandomReverse (clock.stepSamples, writePos, start);
}

// On the host clock the retrigger claims the current step, so that its first sample is
// no boundary. Returns how many samples of the step have already passed.
double RepeatEngine::enterCurrentStep (const BlockClock& clock) noexcept
{
    if (clock.synced)
    {
        const auto step = floorStep (clock.ppq, clock.stepBeats);
        stepIndex = step;
        return (clock.ppq - (double) step * clock.stepBeats) / clock.beatsPerSample;
    }

    return std::fmod ((double) freeCounter, clock.freeStep);
}

int64_t RepeatEngine::stepOfSample (const BlockClock& clock, int sampleIndex) noexcept
{
    if (clock.synced)
        return floorStep (sampleIndex * clock.beatsPerSample + clock.ppq, clock.stepBeats);

    const auto step = (int64_t) ((double) freeCounter / clock.freeStep);

    // Wrap after a day so the counter's precision as a double never degrades.
    if (++freeCounter > (int64_t) (sampleRate * 86400.0))
        freeCounter = 0;

    return step;
}

void RepeatEngine::onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept
{
    stepIndex = step;
    samplesSinceStep = 0;

    // Every boundary consumes exactly three draws, so the decisions stay on the
    // same sequence whatever the settings are.
    const float r1 = stepRandom.nextFloat();
    const float r2 = stepRandom.nextFloat();
    stepRandom.nextFloat();

    if (! settings.repeatOn)
    {
        stepEffectAtBoundary (clock.stepSamples, writeIndex, r1, r2);
        return;
    }

    const bool trig = settings.hold || patternTriggers (clock, step, r1);
    const bool reverse = r2 < settings.reverseChance;

    if (pendingTrigger)
    {
        pendingTrigger = false;
        releaseVoiceAndTail();
        startVoiceRandomReverse (clock.stepSamples, writeIndex, 0);
    }
    else if (! voiceActive)
    {
        if (trig)
            startVoice (clock.stepSamples, writeIndex, 0, reverse);
    }
    else if (trig && voiceIsFinishing())
    {
        handOverToTail();
        startVoice (clock.stepSamples, writeIndex, 0, reverse);
    }
}

bool RepeatEngine::patternTriggers (const BlockClock& clock, int64_t step, float r1) const noexcept
{
    const double stepStartBeats = (double) step * clock.stepBeats;

    switch (settings.patternIndex)
    {
        case everyBar:
            return std::fmod (stepStartBeats, 4.0) >= 4.0 - clock.barWindow - stepEpsilon;
        case everyTwoBars:
            return std::fmod (stepStartBeats, 8.0) >= 8.0 - clock.barWindow - stepEpsilon;
        case fillFour:
            return ((step % 4) + 4) % 4 == 3;
        case dice:
        case accel:
        case triplet:
        default:
            return r1 < settings.amount;
    }
}

// A playing voice gives way to a new trigger only in its last few samples, so the
// new voice never cuts off a repeat that is still audible.
bool RepeatEngine::voiceIsFinishing() const noexcept
{
    const bool lastRepeat = repeatIndex >= repeatCount - 1;
    const bool voiceAlmostUsedUp = lengthOrRoll && voiceLength - voiceElapsed <= baseFadeLength;
    const bool repeatAlmostOver = repeatLength - repeatPos <= baseFadeLength;
    return (lastRepeat || voiceAlmostUsedUp) && repeatAlmostOver;
}
