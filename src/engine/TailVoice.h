#pragma once

#include "CaptureRing.h"
#include "ReleasedVoices.h"
#include "SliceRead.h"

// The end of a repeat, finished under a linear fade while a new voice starts.
class TailVoice
{
public:
    // Where the repeat handed over reads, and how far it has come.
    struct Handover
    {
        SliceReader reader;
        int fade = 1;
        int end = 0;
        float level = 1.0f; // what the repeat's gain held besides its fades
        int wrapWindow = 0; // the window that closes the repeat's wraps, 0 if it never wraps
    };

    void takeOver (const Handover& repeat) noexcept
    {
        playing = repeat;
        active = true;
    }

    void stop() noexcept { active = false; }
    bool isActive() const noexcept { return active; }

    // Writes the tail's next sample into the wet pair, or leaves it alone when the
    // tail is silent.
    void render (const CaptureRing& ring, float& wetL, float& wetR) noexcept
    {
        if (active)
            play (ring, wetL, wetR);
    }

    // The tail is already fading; a release carries on from where it is, ending no
    // later than the tail would have.
    void releaseInto (ReleasedVoices& released, int fadeLength) noexcept;

private:
    void play (const CaptureRing& ring, float& wetL, float& wetR) noexcept;
    float gainAt (double x) const noexcept;

    Handover playing;
    bool active = false;
};
