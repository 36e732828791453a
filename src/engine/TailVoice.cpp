#include "TailVoice.h"

#include "EngineMath.h"

#include <algorithm>

double TailVoice::position() const noexcept
{
    const double x = playing.pos * playing.rate;
    return playing.sliceLength > 0 ? remainderWithin (x, playing.sliceLength) : x;
}

// The repeat's fade-out, and its wrap window where the repeat wraps its slice.
float TailVoice::gainAt (double x) const noexcept
{
    const float fadeOut =
        playing.level * std::clamp ((float) (playing.end - playing.pos - 1) / (float) playing.fade, 0.0f, 1.0f);
    if (playing.wrapWindow == 0)
        return fadeOut;

    const bool wrapped = playing.pos * playing.rate >= playing.sliceLength;
    return fadeOut * wrapWindow (x, playing.sliceLength, playing.wrapWindow, wrapped);
}

void TailVoice::play (const CaptureRing& ring, float& wetL, float& wetR) noexcept
{
    const double x = position();
    float sL, sR;
    ring.read (ring.positionInSlice (playing.start, playing.sliceLength, playing.reversed, x), sL, sR);

    const float level = gainAt (x);
    wetL = sL * level;
    wetR = sR * level;

    if (++playing.pos >= playing.end)
        active = false;
}

void TailVoice::releaseInto (ReleasedVoices& released, int fadeLength) noexcept
{
    if (active && playing.sliceLength > 0)
    {
        const double x = position();
        const float level = gainAt (x);
        if (level > 0.0f)
            released.add ({ .start = playing.start,
                            .sliceLength = playing.sliceLength,
                            .reversed = playing.reversed,
                            .origin = x,
                            .rate = playing.rate,
                            .level = level,
                            .pos = 0,
                            .length = std::min (fadeLength, playing.end - playing.pos) });
    }

    active = false;
}
