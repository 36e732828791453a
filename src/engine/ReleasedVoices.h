#pragma once

#include "CaptureRing.h"
#include "SliceRead.h"

#include <array>

// A voice let go by a retrigger. It reads its slice straight on at the speed it had,
// under a linear fade from the gain it had.
struct ReleasedVoice
{
    SliceReader reader;
    float level = 0.0f; // its gain when it was let go
    int length = 0;     // the fade's length; 0 when the slot is free

    float gain() const noexcept { return level * (float) (length - reader.pos) / (float) length; }
};

// A retrigger never cuts what plays: the voice and the tail it lets go of fade out
// from where they stood while whatever plays next fades in. A retrigger lets go of
// two at most, and a release lasts a few milliseconds; only retriggers closer
// together than that, over and over, take every slot, and then the quietest
// release gives way.
class ReleasedVoices
{
public:
    static constexpr int slots = 8;

    void clear() noexcept;
    bool anyPlaying() const noexcept { return playing > 0; }
    void add (ReleasedVoice voice) noexcept;

    // Adds every release's next sample to the wet pair.
    void render (const CaptureRing& ring, float& wetL, float& wetR) noexcept
    {
        if (playing > 0)
            play (ring, wetL, wetR);
    }

private:
    void play (const CaptureRing& ring, float& wetL, float& wetR) noexcept;
    ReleasedVoice& claimSlot() noexcept;

    std::array<ReleasedVoice, slots> voices;
    int playing = 0;
};
