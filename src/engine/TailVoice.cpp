#include "TailVoice.h"

#include "EngineMath.h"

#include <algorithm>

float TailVoice::gain() const noexcept
{
    return std::clamp ((float) (playing.end - playing.pos - 1) / (float) playing.fade, 0.0f, 1.0f);
}

void TailVoice::play (const CaptureRing& ring, float& wetL, float& wetR) noexcept
{
    double x = playing.pos * playing.rate;
    if (playing.sliceLength > 0)
        x = remainderWithin (x, playing.sliceLength);

    float sL, sR;
    ring.read (ring.positionInSlice (playing.start, playing.sliceLength, playing.reversed, x), sL, sR);

    const float level = gain();
    wetL = sL * level;
    wetR = sR * level;

    if (++playing.pos >= playing.end)
        active = false;
}

void TailVoice::releaseInto (ReleasedVoices& released, int fadeLength) noexcept
{
    if (active && playing.sliceLength > 0)
    {
        const float level = gain();
        if (level > 0.0f)
            released.add ({ .start = playing.start,
                            .sliceLength = playing.sliceLength,
                            .reversed = playing.reversed,
                            .origin = remainderWithin (playing.pos * playing.rate, playing.sliceLength),
                            .rate = playing.rate,
                            .level = level,
                            .pos = 0,
                            .length = std::min (fadeLength, playing.end - playing.pos) });
    }

    active = false;
}
