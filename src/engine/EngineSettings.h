#pragma once

#include "EngineChoices.h"

// The per-block settings record the processor fills from its parameters and
// hands to the engine. Values arrive unclamped; the engine limits every field
// to its range before use.
struct EngineSettings
{
    float amount = 0.5f;
    StepRate rate = StepRate::eighth;
    int repeats = 4;
    float reverseChance = 0.25f;
    float pitch = 0.5f;
    int seed = 42;
    float declick = 0.0f;
    float punch = 0.0f;
    float glide = 0.0f;
    float tape = 0.0f;
    float filter = 0.0f;
    TriggerPattern pattern = TriggerPattern::dice;
    bool hold = false;
    bool repeatOn = true;
    SliceLength length = SliceLength::automatic;
    float roll = 0.0f;
    float fade = 0.0f;
    float snip = 0.0f;
    float crush = 0.0f;

    // The same settings, each limited to its range. Crush, declick and punch are
    // limited where they are read.
    EngineSettings withinRanges() const noexcept;
};
