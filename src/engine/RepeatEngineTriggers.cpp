/*
 * Decides when repeat voices start: at each step boundary, and between boundaries when a retrigger
 * is served. A host transport change forgets the current step, releases the voice and asks for a
 * retrigger that rolls the dice. serveRetrigger then releases the voice with its tail, draws or
 * reuses the trigger and reverse choices, and either starts a voice at the current offset into the
 * step or defers it to the next boundary. With repeats off, boundaries go to the step effects
 * instead.
 */
#include "RepeatEngine.h"

#include <cmath>

bool RepeatEngine::isBarPattern (TriggerPattern pattern) noexcept
{
    return pattern == TriggerPattern::everyBar || pattern == TriggerPattern::everyTwoBars
           || pattern == TriggerPattern::fillFour;
}

void RepeatEngine::followHostClock (BlockClock& clock, int numSamples) noexcept
{
    switch (stepClock.follow (clock, numSamples))
    {
        // A start replays the dice from the beginning before resynchronising; a jump leaves the
        // dice where they are.
        case StepClock::HostChange::started:
            dice.replayFromStart();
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
    retrigger.requestWithDice();
}

void RepeatEngine::serveRetrigger (const BlockClock& clock) noexcept
{
    const bool withDice = retrigger.take();
    voice.releaseWithTail();

    bool trig = true;
    bool reverse = false;
    const bool fixedLength = settings.length != SliceLength::automatic;

    if (withDice)
    {
        const auto draws = dice.drawStep();
        trig = draws.trigger < settings.amount;
        reverse = draws.reverse < settings.reverseChance;

        // Synced fixed-length bar patterns follow the bar grid for the step holding the playhead
        // instead of the dice, and never reverse.
        if (fixedLength && ! settings.hold && clock.synced && isBarPattern (settings.pattern))
        {
            trig = patternTriggers (clock, StepClock::stepContaining (clock.ppq, clock.stepBeats), draws.trigger);
            reverse = false;
        }
    }

    const double offset = stepClock.enterCurrentStep (clock);

    if (! trig || ! settings.repeatOn)
        return;

    // Late in a step there is too little of it left to be worth slicing; wait for the next one.
    if (offset > clock.stepSamples * 0.5)
    {
        retrigger.waitForNextBoundary();
        return;
    }

    // Clamps the rounded offset into the ring; for example, 310.6 becomes 311 and a negative
    // offset becomes 0.
    const auto start = (int) std::min ((long long) ring.length() - 1, std::max (0LL, std::llround (offset)));
    if (withDice)
        startVoice (clock, ring.writePosition(), start, reverse);
    else
        startVoiceRandomReverse (clock, ring.writePosition(), start);
}

void RepeatEngine::onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept
{
    stepClock.enterStep (clock, step);

    // The dice are drawn at every boundary, before the repeats-off check.
    const auto draws = dice.drawStep();
    if (! settings.repeatOn)
    {
        stepEffectAtBoundary (clock, writeIndex, draws.reverse);
        return;
    }

    const bool trig = settings.hold || patternTriggers (clock, step, draws.trigger);
    const bool reverse = draws.reverse < settings.reverseChance;

    // A deferred retrigger takes priority over the pattern: the voice is cut with its tail and
    // restarted at offset 0.
    if (retrigger.takeWaiting())
    {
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
        // Only a finishing voice gives way to a new trigger, passing itself to the tail; a voice
        // that is still playing ignores the trigger.
        voice.handOverToTail();
        startVoice (clock, writeIndex, 0, reverse);
    }
}

void RepeatEngine::stepEffectAtBoundary (const BlockClock& clock, int writeIndex, float reverseDraw) noexcept
{
    const auto event = stepEffects.startAtBoundary (clock.stepSamples, writeIndex, reverseDraw, dice);
    if (event != EventKind::none)
        light.announce (event);
}

bool RepeatEngine::patternTriggers (const BlockClock& clock, int64_t step, float triggerDraw) const noexcept
{
    const double stepStartBeats = (double) step * clock.stepBeats;

    switch (settings.pattern)
    {
        case TriggerPattern::everyBar:
            // True in the last barWindow beats of a four-beat bar. With stepBeats 1 and barWindow
            // 1, step 3 gives fmod 3, which passes 3 minus epsilon, while step 2 does not.
            return std::fmod (stepStartBeats, 4.0) >= 4.0 - clock.barWindow - StepClock::stepEpsilon;
        case TriggerPattern::everyTwoBars:
            return std::fmod (stepStartBeats, 8.0) >= 8.0 - clock.barWindow - StepClock::stepEpsilon;
        case TriggerPattern::fillFour:
            // The double modulo keeps negative steps in 0..3, so step -1 also counts as the fourth
            // of its group.
            return ((step % 4) + 4) % 4 == 3;
        case TriggerPattern::dice:
        case TriggerPattern::accel:
        case TriggerPattern::triplet:
        default:
            return triggerDraw < settings.amount;
    }
}

void RepeatEngine::startVoice (const BlockClock& clock, int writeIndex, int offset, bool reverse) noexcept
{
    if (! voice.hasTail() && dryGate > SliceVoice::openDryGate)
        repeatFilter.restartEnvelope();

    voice.start (clock, { .writeIndex = writeIndex, .offset = offset, .reverse = reverse, .dryGate = dryGate }, dice);
}

void RepeatEngine::startVoiceRandomReverse (const BlockClock& clock, int writeIndex, int offset) noexcept
{
    startVoice (clock, writeIndex, offset, dice.drawReverse (settings.reverseChance));
}
