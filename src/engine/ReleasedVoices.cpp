#include "ReleasedVoices.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>

void ReleasedVoices::clear() noexcept
{
    for (auto& voice : voices)
        voice.length = 0;
    playing = 0;
}

// A release never wraps within its slice, where its read would jump: its fade ends
// by the slice's end. The voice it came from was fading out towards that end
// already, or closing it under a wrap window.
void ReleasedVoices::add (ReleasedVoice voice) noexcept
{
    if (voice.rate > 0.0)
    {
        const double samplesToSliceEnd = std::ceil ((voice.sliceLength - voice.origin) / voice.rate);
        voice.length = (int) std::min ((double) voice.length, samplesToSliceEnd);
    }
    if (voice.length <= 0)
        return;

    claimSlot() = voice;
    ++playing;
}

ReleasedVoice& ReleasedVoices::claimSlot() noexcept
{
    auto quietest = voices.begin();
    for (auto slot = voices.begin(); slot != voices.end(); ++slot)
    {
        if (slot->length == 0)
            return *slot;
        if (slot->gain() < quietest->gain())
            quietest = slot;
    }

    --playing;
    return *quietest;
}

void ReleasedVoices::play (const CaptureRing& ring, float& wetL, float& wetR) noexcept
{
    for (auto& voice : voices)
    {
        if (voice.length == 0)
            continue;

        const double x = remainderWithin (voice.origin + voice.pos * voice.rate, voice.sliceLength);
        float sL, sR;
        ring.read (ring.positionInSlice (voice.start, voice.sliceLength, voice.reversed, x), sL, sR);

        const float gain = voice.gain();
        wetL += sL * gain;
        wetR += sR * gain;

        if (++voice.pos >= voice.length)
        {
            voice.length = 0;
            --playing;
        }
    }
}
