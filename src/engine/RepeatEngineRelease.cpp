/*
 * Keeps a stopped voice or tail sounding while it fades, using a fixed pool of released slots that
 * read on through the ring from where playback stood. releaseVoice and releaseTail fill a slot
 * through claimReleaseSlot, which reuses an empty slot or takes over the quietest one. Each call
 * to renderReleased adds one sample from every occupied slot to the wet pair and frees any slot
 * whose fade has run out. releasedPlaying counts the occupied slots and must change with every
 * fill and every free.
 */
#include "RepeatEngine.h"

#include "EngineMath.h"

#include <algorithm>

// A slot with length 0 is free and is returned at once. With none free, the quietest slot is taken
// and the count drops here, because the caller counts the refilled slot again.
RepeatEngine::ReleasedVoice& RepeatEngine::claimReleaseSlot() noexcept
{
    auto quietest = released.begin();
    for (auto slot = released.begin(); slot != released.end(); ++slot)
    {
        if (slot->length == 0)
            return *slot;
        if (slot->gain() < quietest->gain())
            quietest = slot;
    }

    --releasedPlaying;
    return *quietest;
}

// The voice fades out over the crossfade length from the gain and the read position
// of its next sample, reading on at its present speed.
void RepeatEngine::releaseVoice() noexcept
{
    if (voiceActive && playLength > 0 && voiceGain > 0.0f)
    {
        double x = 0.0, speed = rate;
        if (inTapeMode())
        {
            speed = tapeSpeed() * pitchRatio;
            x = remainderWithin (tapePos, playLength);
        }
        else
        {
            x = remainderWithin (repeatPos * rate, playLength);
        }

        auto& slot = claimReleaseSlot();
        slot = { .start = readStart,
                 .sliceLength = playLength,
                 .reversed = voiceReversed,
                 .origin = x,
                 .rate = speed,
                 .level = voiceGain,
                 .pos = 0,
                 .length = fadeLength };
        ++releasedPlaying;
    }

    // The voice stops whether or not anything was handed to a slot.
    stopVoice();
}

// The tail is already fading; it carries on from where it is, ending no later than
// it would have.
void RepeatEngine::releaseTail() noexcept
{
    if (tailActive && tailSliceLength > 0)
    {
        const float level = tailGain();
        if (level > 0.0f)
        {
            auto& slot = claimReleaseSlot();
            slot = { .start = tailStart,
                     .sliceLength = tailSliceLength,
                     .reversed = tailReversed,
                     .origin = remainderWithin (tailPos * tailRate, tailSliceLength),
                     .rate = tailRate,
                     .level = level,
                     .pos = 0,
                     .length = std::min (fadeLength, tailEnd - tailPos) };
            ++releasedPlaying;
        }
    }

    tailActive = false;
}

void RepeatEngine::releaseVoiceAndTail() noexcept
{
    releaseTail();
    releaseVoice();
}

void RepeatEngine::renderReleased (float& wetL, float& wetR) noexcept
{
    if (releasedPlaying == 0)
        return;

    for (auto& slot : released)
    {
        if (slot.length == 0)
            continue;

        const double x = remainderWithin (slot.origin + slot.pos * slot.rate, slot.sliceLength);
        float sL, sR;
        readRing (ringPositionInSlice (slot.start, slot.sliceLength, slot.reversed, x), sL, sR);

        const float gain = slot.gain();
        wetL += sL * gain;
        wetR += sR * gain;

        // Setting length to 0 marks the slot free for claimReleaseSlot.
        if (++slot.pos >= slot.length)
        {
            slot.length = 0;
            --releasedPlaying;
        }
    }
}
