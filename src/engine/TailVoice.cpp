/*
 * Plays the last stretch of a repeat handed over by takeOver. Each sample is read from the capture
 * ring at the reader's position. It is scaled by a linear fade that reaches zero one sample before
 * the end, and by the slice's wrap gain when the repeat wraps. The voice stops when the reader
 * reaches the end, or when it is released into a fading voice.
 */
#include "TailVoice.h"

#include <algorithm>

// The repeat's fade-out, and its wrap window where the repeat wraps its slice.
float TailVoice::gainAt (double x) const noexcept
{
    const auto& reader = playing.reader;
    // With fade 100 and end 1000, pos 950 gives 49/100 of level, and pos 999 gives 0; positions
    // before end minus fade clamp to the full level.
    const float fadeOut =
        playing.level * std::clamp ((float) (playing.end - reader.pos - 1) / (float) playing.fade, 0.0f, 1.0f);
    if (playing.wrapWindow == 0)
        return fadeOut;

    return fadeOut * reader.slice.wrapGain (x, reader.hasWrapped(), playing.wrapWindow);
}

void TailVoice::play (const CaptureRing& ring, float& wetL, float& wetR) noexcept
{
    const double x = playing.reader.position();
    float sL, sR;
    playing.reader.slice.read (ring, x, sL, sR);

    const float level = gainAt (x);
    wetL = sL * level;
    wetR = sR * level;

    playing.reader.advance();
    // The sample at this position has already been written, so the last one heard is the one read
    // at end minus one.
    if (playing.reader.pos >= playing.end)
        active = false;
}

void TailVoice::releaseInto (ReleasedVoices& released, int fadeLength) noexcept
{
    if (active && playing.reader.slice.length > 0)
    {
        const float level = gainAt (playing.reader.position());
        // A tail already at zero gain adds nothing, and the release length never runs past the
        // tail's own end.
        if (level > 0.0f)
            released.add ({ .reader = playing.reader.onwardAt (playing.reader.rate),
                            .level = level,
                            .length = std::min (fadeLength, playing.end - playing.reader.pos) });
    }

    active = false;
}
