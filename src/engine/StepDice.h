#pragma once

#include "SliceRead.h"

#include <juce_core/juce_core.h>

// The engine's seeded randomness. Every step decision takes exactly three draws
// from the step generator, whatever the settings, so that one seed always gives
// one sequence of decisions: a new random decision must not add draws to it. The
// voices' own choices (the tape's) come from a generator of their own.
class StepDice
{
public:
    struct StepDraws
    {
        float trigger = 0.0f;
        float reverse = 0.0f;
    };

    void reset() noexcept
    {
        step.setSeed (seed);
        voice.setSeed ((juce::int64) seed * 7919 + 13);
    }

    void followSeed (int newSeed) noexcept
    {
        if (newSeed == seed)
            return;
        seed = newSeed;
        step.setSeed (seed);
    }

    // Every transport start replays the same decisions for the same seed.
    void replayFromStart() noexcept { step.setSeed (seed); }

    StepDraws drawStep() noexcept
    {
        StepDraws draws;
        draws.trigger = step.nextFloat();
        draws.reverse = step.nextFloat();
        step.nextFloat();
        return draws;
    }

    // A retrigger that needs no step decision (hold, or one that waited for its
    // boundary) still chooses its direction from the step generator.
    bool drawReverse (float chance) noexcept { return step.nextFloat() < chance; }

    // Whether a voice or a step effect plays as a tape, and whether it stops or
    // starts: two draws from the voices' generator.
    TapeMotion drawTape (float chance) noexcept
    {
        const float engaged = voice.nextFloat();
        const float slowing = voice.nextFloat();
        return { .engaged = engaged < chance, .slowing = slowing < 0.5f };
    }

private:
    int seed = 42;
    juce::Random step;
    juce::Random voice;
};
