#include "RepeatEngine.h"

#include <cmath>

bool RepeatEngine::isBarPattern (TriggerPattern pattern) noexcept
{
    return pattern == TriggerPattern::everyBar || pattern == TriggerPattern::everyTwoBars
           || pattern == TriggerPattern::fillFour;
}

void RepeatEngine::followHostClock (const BlockClock& clock, int numSamples) noexcept
{
    switch (stepClock.follow (clock, numSamples))
    {
        case StepClock::HostChange::started:
            // Every transport start replays the same decisions for the same seed.
            stepRandom.setSeed (currentSeed);
            resynchronise();
            break;
        case StepClock::HostChange::jumped:
            resynchronise();
            break;
        case StepClock::HostChange::none:
            break;
    }
}

void RepeatEngine::resynchronise() noexcept
{
    stepClock.forgetStep();
    voice.release();
    retriggerWithDice = true;
    retriggerRequested = true;
}

void RepeatEngine::serveRetrigger (const BlockClock& clock) noexcept
{
    const bool withDice = retriggerWithDice;
    retriggerRequested = false;
    retriggerWithDice = false;
    // Every retrigger decides afresh; one it replaced must not fire later.
    pendingTrigger = false;
    voice.releaseWithTail();

    bool trig = true;
    bool reverse = false;
    const bool fixedLength = settings.length != SliceLength::automatic;

    if (withDice)
    {
        const float r1 = stepRandom.nextFloat();
        const float r2 = stepRandom.nextFloat();
        stepRandom.nextFloat();
        trig = r1 < settings.amount;
        reverse = r2 < settings.reverseChance;

        if (fixedLength && ! settings.hold && clock.synced && isBarPattern (settings.pattern))
        {
            trig = patternTriggers (clock, StepClock::stepContaining (clock.ppq, clock.stepBeats), r1);
            reverse = false;
        }
    }

    const double offset = stepClock.enterCurrentStep (clock);

    if (! trig || ! settings.repeatOn)
        return;

    // Late in a step there is too little of it left to be worth slicing; wait for the next one.
    if (offset > clock.stepSamples * 0.5)
    {
        pendingTrigger = true;
        return;
    }

    const auto start = (int) std::min ((long long) ring.length() - 1, std::max (0LL, std::llround (offset)));
    if (withDice)
        startVoice (clock, ring.writePosition(), start, reverse);
    else
        startVoiceRandomReverse (clock, ring.writePosition(), start);
}

void RepeatEngine::onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept
{
    stepClock.enterStep (step);

    // Every boundary consumes exactly three draws, so the decisions stay on the
    // same sequence whatever the settings are.
    const float r1 = stepRandom.nextFloat();
    const float r2 = stepRandom.nextFloat();
    stepRandom.nextFloat();

    if (! settings.repeatOn)
    {
        stepEffectAtBoundary (clock, writeIndex, r2);
        return;
    }

    const bool trig = settings.hold || patternTriggers (clock, step, r1);
    const bool reverse = r2 < settings.reverseChance;

    if (pendingTrigger)
    {
        pendingTrigger = false;
        voice.releaseWithTail();
        startVoiceRandomReverse (clock, writeIndex, 0);
    }
    else if (! voice.isActive())
    {
        if (trig)
            startVoice (clock, writeIndex, 0, reverse);
    }
    else if (trig && voice.isFinishing())
    {
        voice.handOverToTail();
        startVoice (clock, writeIndex, 0, reverse);
    }
}

void RepeatEngine::stepEffectAtBoundary (const BlockClock& clock, int writeIndex, float r2) noexcept
{
    const auto event =
        stepEffects.startAtBoundary (ring, clock.stepSamples, writeIndex, r2, voiceRandom, settings, shaping);
    if (event != EventKind::none)
        light.announce (event);
}

bool RepeatEngine::patternTriggers (const BlockClock& clock, int64_t step, float r1) const noexcept
{
    const double stepStartBeats = (double) step * clock.stepBeats;

    switch (settings.pattern)
    {
        case TriggerPattern::everyBar:
            return std::fmod (stepStartBeats, 4.0) >= 4.0 - clock.barWindow - StepClock::stepEpsilon;
        case TriggerPattern::everyTwoBars:
            return std::fmod (stepStartBeats, 8.0) >= 8.0 - clock.barWindow - StepClock::stepEpsilon;
        case TriggerPattern::fillFour:
            return ((step % 4) + 4) % 4 == 3;
        case TriggerPattern::dice:
        case TriggerPattern::accel:
        case TriggerPattern::triplet:
        default:
            return r1 < settings.amount;
    }
}

void RepeatEngine::startVoice (const BlockClock& clock, int writeIndex, int offset, bool reverse) noexcept
{
    if (! voice.hasTail() && dryGate > 0.999f)
        repeatFilter.restartEnvelope();

    voice.start (clock, { .writeIndex = writeIndex, .offset = offset, .reverse = reverse, .dryGate = dryGate },
                 voiceRandom);
}

void RepeatEngine::startVoiceRandomReverse (const BlockClock& clock, int writeIndex, int offset) noexcept
{
    const bool reverse = stepRandom.nextFloat() < settings.reverseChance;
    startVoice (clock, writeIndex, offset, reverse);
}
