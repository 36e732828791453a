#include "StepEffectsPlayer.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>

void StepEffectsPlayer::reset() noexcept
{
    clear();
    filter.reset();
}

void StepEffectsPlayer::clear() noexcept
{
    effect = Effect::none;
    pos = 0;
    length = 0;
    phase = 0.0;
    ratio = 1.0;
}

EventKind StepEffectsPlayer::startAtBoundary (const CaptureRing& ring, int slice, int writeIndex, float r2,
                                              juce::Random& voiceRandom, const EngineSettings& settings,
                                              const Shaping& shaping) noexcept
{
    const double semitones = semitonesOf (settings.pitch);
    const bool shifted = isShifted (semitones);

    effect = Effect::none;
    slowing = false;

    if (shaping.tapeOn)
    {
        const float a = voiceRandom.nextFloat();
        const float b = voiceRandom.nextFloat();
        if (a < settings.tape)
        {
            effect = Effect::tape;
            slowing = b < 0.5f;
        }
    }

    if (effect == Effect::none)
    {
        if (r2 < settings.reverseChance)
            effect = Effect::reverse;
        else if (shifted)
            effect = Effect::pitch;
        else
            return EventKind::none;

        start = (int) ring.wrap ((double) writeIndex - slice);
    }

    length = slice;
    pos = 0;
    phase = 0.0;
    ratio = shifted ? std::pow (2.0, semitones / 12.0) : 1.0;
    writeStart = writeIndex;

    if (effect == Effect::tape)
        return EventKind::tape;
    return effect == Effect::reverse ? EventKind::reversedRepeat : EventKind::pitchedRepeat;
}

void StepEffectsPlayer::process (const CaptureRing& ring, float& outL, float& outR, double progress,
                                 const EngineSettings& settings, const Shaping& shaping) noexcept
{
    if (effect != Effect::none && pos < length)
    {
        float sL, sR, level;
        read (ring, progress, sL, sR, level, settings, shaping);

        const float blend =
            std::clamp ((float) std::min (pos, length - 1 - pos) / (float) shaping.baseFadeLength, 0.0f, 1.0f);
        outL = (1.0f - blend) * outL + blend * sL * level;
        outR = (1.0f - blend) * outR + blend * sR * level;
        ++pos;
    }

    if (shaping.filterOn)
    {
        filter.follow (progress);
        filter.apply (outL, outR, settings.filter);
    }
}

void StepEffectsPlayer::read (const CaptureRing& ring, double progress, float& sL, float& sR, float& level,
                              const EngineSettings& settings, const Shaping& shaping) noexcept
{
    if (effect == Effect::tape)
    {
        // Slowing, the tape starts in step with the input and drops behind it; speeding
        // up, it starts from standstill at the boundary sample.
        const double speed = slowing ? 1.0 - progress : progress;
        ring.read (ring.wrap (writeStart + phase), sL, sR);
        level = (float) speed;
        phase += speed;
        return;
    }

    double playRatio = ratio;
    if (shaping.glideOn)
        playRatio *= std::pow (2.0, settings.glide * progress);

    phase += playRatio;
    const double x = length > 0 ? remainderWithin (phase, length) : 0.0;
    ring.read (ring.positionInSlice (start, length, effect == Effect::reverse, x), sL, sR);
    level = 1.0f;
}
