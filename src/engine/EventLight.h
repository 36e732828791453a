#pragma once

#include "EngineChoices.h"

// What the editor's flash shows: set to 1 by every repeat and step effect and left
// to decay, with the kind of the latest event.
struct EventLight
{
    float flash = 0.0f;
    EventKind kind = EventKind::none;

    void announce (EventKind event) noexcept
    {
        flash = 1.0f;
        kind = event;
    }
};
