#include "StepEffectsPlayer.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>

void StepEffectsPlayer::reset() noexcept
{
    clear();
    on = false;
    presence = 0.0f;
}

void StepEffectsPlayer::stopAll() noexcept
{
    clear();
    presence = on ? 1.0f : 0.0f;
}

void StepEffectsPlayer::clear() noexcept
{
    current = {};
    fadingEffects = {};
    fadingCount = 0;
    filter.reset();
}

void StepEffectsPlayer::switchTo (bool shouldBeOn, bool atOnce) noexcept
{
    on = shouldBeOn;
    presenceStep = 1.0f / (float) std::max (1, shaping.fadeLength);
    if (atOnce)
        presence = on ? 1.0f : 0.0f;
    if (presence <= 0.0f)
        clear();
}

EventKind StepEffectsPlayer::startAtBoundary (double stepSamples, int writeIndex, float reverseDraw,
                                              StepDice& dice) noexcept
{
    const int slice = ring.sliceFor (stepSamples);
    const double semitones = semitonesOf (settings.pitch);
    const bool shifted = isShifted (semitones);

    handOver();
    auto& effect = current;

    if (shaping.tapeOn)
    {
        effect.tape = dice.drawTape (settings.tape);
        if (effect.tape.engaged)
            effect.kind = Kind::tape;
    }

    if (effect.kind == Kind::none)
    {
        if (reverseDraw < settings.reverseChance)
            effect.kind = Kind::reverse;
        else if (shifted)
            effect.kind = Kind::pitch;
        else
            return EventKind::none;

        effect.reader.slice.start = (int) ring.wrap ((double) writeIndex - slice);
        effect.reader.slice.reversed = effect.kind == Kind::reverse;
    }

    effect.reader.slice.length = slice;
    effect.ratio = shifted ? ratioOf (semitones) : 1.0;
    effect.writeStart = writeIndex;
    effect.stepSamples = stepSamples;
    const double fastestRatio =
        shaping.glideOn ? glidedRate (effect.ratio, std::max (0.0f, settings.glide), 1.0) : effect.ratio;
    effect.wrapWindow = effect.kind != Kind::tape && fastestRatio > 1.0
                            ? effect.reader.slice.wrapWindowFor (shaping.baseFadeLength)
                            : 0;

    if (effect.kind == Kind::tape)
        return EventKind::tape;
    return effect.kind == Kind::reverse ? EventKind::reversedRepeat : EventKind::pitchedRepeat;
}

// A boundary ends the effect of the step before. Mostly it has faded out by then;
// one that a boundary comes early for (a tempo change, a jump) fades out from
// where it stands under the next one.
void StepEffectsPlayer::handOver() noexcept
{
    if (current.isPlaying())
    {
        // A free slot, or else the one furthest through its fade.
        auto* slot = &fadingEffects.front();
        for (auto& fading : fadingEffects)
            if (! fading.effect.isPlaying() || (slot->effect.isPlaying() && fading.pos > slot->pos))
                slot = &fading;
        if (! slot->effect.isPlaying())
            ++fadingCount;
        *slot = { .effect = current, .from = blendOf (current) };
    }
    current = {};
}

float StepEffectsPlayer::blendOf (const Effect& effect) const noexcept
{
    const auto& reader = effect.reader;
    return std::clamp ((float) std::min (reader.pos, reader.slice.length - 1 - reader.pos)
                           / (float) shaping.baseFadeLength,
                       0.0f, 1.0f);
}

void StepEffectsPlayer::process (float& outL, float& outR, double progress) noexcept
{
    if (presence >= 1.0f && on)
    {
        applyEffects (outL, outR, progress);
        return;
    }

    float effectL = outL, effectR = outR;
    applyEffects (effectL, effectR, progress);
    movePresence();
    outL += (effectL - outL) * presence;
    outR += (effectR - outR) * presence;
    if (presence <= 0.0f)
        clear();
}

void StepEffectsPlayer::movePresence() noexcept
{
    presence = std::clamp (on ? presence + presenceStep : presence - presenceStep, 0.0f, 1.0f);
}

// Each effect's blend follows where it stands before it plays its sample.
void StepEffectsPlayer::applyEffects (float& outL, float& outR, double progress) noexcept
{
    if (fadingCount > 0)
    {
        float fadingL = 0.0f, fadingR = 0.0f;
        const float fadingBlend = mixFading (fadingL, fadingR);

        float currentBlend = 0.0f, currentL = 0.0f, currentR = 0.0f, level = 0.0f;
        if (current.isPlaying())
        {
            currentBlend = blendOf (current);
            playOn (current, currentL, currentR, level);
        }

        const float dryWeight = std::max (0.0f, 1.0f - currentBlend - fadingBlend);
        outL = dryWeight * outL + currentBlend * currentL * level + fadingL;
        outR = dryWeight * outR + currentBlend * currentR * level + fadingR;
    }
    else if (current.isPlaying())
    {
        const float blend = blendOf (current);
        float sL, sR, level;
        playOn (current, sL, sR, level);

        outL = (1.0f - blend) * outL + blend * sL * level;
        outR = (1.0f - blend) * outR + blend * sR * level;
    }

    if (shaping.filterOn() || filter.isSounding())
    {
        filter.follow (progress);
        filter.apply (outL, outR, shaping.filterOn() ? shaping.amounts.filterAmount() : 0.0f);
    }
    else
    {
        filter.disengage();
    }
}

// Adds the fading effects' samples, each at its blend, and tells how much of the
// dry signal they take the place of.
float StepEffectsPlayer::mixFading (float& sumL, float& sumR) noexcept
{
    float blendSum = 0.0f;
    for (auto& fading : fadingEffects)
    {
        auto& effect = fading.effect;
        if (! effect.isPlaying())
            continue;

        const float blend =
            std::min (blendOf (effect), fading.from * (1.0f - (float) fading.pos / (float) shaping.baseFadeLength));

        float sL, sR, level;
        playOn (effect, sL, sR, level);
        sumL += blend * sL * level;
        sumR += blend * sR * level;
        blendSum += blend;

        if (++fading.pos >= shaping.baseFadeLength || ! effect.isPlaying())
        {
            effect = {};
            --fadingCount;
        }
    }
    return blendSum;
}

// The effect's next sample pair and its level; the effect moves on by one sample.
void StepEffectsPlayer::playOn (Effect& effect, float& sL, float& sR, float& level) const noexcept
{
    auto& reader = effect.reader;
    if (effect.kind == Kind::tape)
    {
        // Slowing, the tape starts in step with the input and drops behind it; speeding
        // up, it starts from standstill at the boundary sample.
        const double speed = effect.tape.speedAt (effect.progress());
        ring.read (ring.wrap (effect.writeStart + reader.travelled()), sL, sR);
        level = (float) speed;
        reader.advance (speed);
        return;
    }

    const double playRatio =
        shaping.glideOn ? glidedRate (effect.ratio, settings.glide, effect.progress()) : effect.ratio;

    const auto& slice = reader.slice;

    // A glide raised mid-step can make a read outrun its slice that was never going
    // to; its window then closes over what is left of the slice at most.
    if (effect.wrapWindow == 0 && playRatio > 1.0)
        effect.wrapWindow = std::max (
            1, std::min (slice.wrapWindowFor (shaping.baseFadeLength), (int) (slice.length - reader.travelled())));

    reader.advance (playRatio);
    const double x = reader.position();
    slice.read (ring, x, sL, sR);
    level = effect.wrapWindow > 0 ? slice.wrapGain (x, reader.hasWrapped(), effect.wrapWindow) : 1.0f;
}
