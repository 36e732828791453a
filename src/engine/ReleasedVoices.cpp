#include "ReleasedVoices.h"

#include <algorithm>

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
    voice.length = (int) std::min ((double) voice.length, voice.reader.samplesBeforeWrap());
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

        float sL, sR;
        voice.reader.read (ring, sL, sR);

        const float gain = voice.gain();
        wetL += sL * gain;
        wetR += sR * gain;

        voice.reader.advance();
        if (voice.reader.pos >= voice.length)
        {
            voice.length = 0;
            --playing;
        }
    }
}
