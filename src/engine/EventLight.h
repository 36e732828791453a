#pragma once

#include "EngineChoices.h"
#include "EngineTiming.h"

#include <cmath>

// What the editor's flash shows: lit to 1 by every repeat and step effect and
// fading (engineTiming::flashFadeSeconds), with the kind of what plays.
class EventLight
{
public:
    void prepare (double sampleRate) noexcept
    {
        fadePerSample = (float) std::exp (-1.0 / (sampleRate * engineTiming::flashFadeSeconds));
    }
    void reset() noexcept
    {
        level = 0.0f;
        shown = EventKind::none;
    }

    // A step effect started, or a voice that plays as `event`.
    void announce (EventKind event) noexcept
    {
        level = 1.0f;
        shown = event;
    }

    // What plays now, lit at its next repeat.
    void show (EventKind event) noexcept { shown = event; }
    void relight() noexcept { level = 1.0f; }

    void fade() noexcept { level *= fadePerSample; }

    // As `samples` calls of fade() would, with the level held in a register; a light
    // that has gone out stays out.
    void fadeBy (int samples) noexcept
    {
        float faded = level;
        for (int k = 0; k < samples && faded > 0.0f; ++k)
            faded *= fadePerSample;
        level = faded;
    }

    float flash() const noexcept { return level; }
    EventKind kind() const noexcept { return shown; }

private:
    float level = 0.0f;
    EventKind shown = EventKind::none;
    float fadePerSample = 0.999f;
};
