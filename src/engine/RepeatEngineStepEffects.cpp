#include "RepeatEngine.h"

#include "EngineMath.h"

#include <cmath>

namespace
{
enum StepEffect
{
    noEffect = 0,
    tapeEffect = 1,
    reverseEffect = 3,
    pitchEffect = 4
};
} // namespace

// With repeats off, each boundary may start one effect that lasts a step: a tape
// stop or start from the boundary on, or a reversed or pitched replay of the last step.
void RepeatEngine::stepEffectAtBoundary (double stepLength, int writeIndex, float, float r2) noexcept
{
    const long long requested = std::llround (stepLength);
    const auto length =
        (int) (requested < 64 ? 64 : std::min (requested, (long long) std::max (64, captureLength / 3)));

    const double semitones = semitonesOf (settings.pitch);
    const bool shifted = isShifted (semitones);

    effectMode = noEffect;
    effectSlowing = false;

    if (tapeOn)
    {
        const float a = voiceRandom.nextFloat();
        const float b = voiceRandom.nextFloat();
        if (a < settings.tape)
        {
            effectMode = tapeEffect;
            effectSlowing = b < 0.5f;
        }
    }

    if (effectMode == noEffect)
    {
        if (r2 < settings.reverseChance)
            effectMode = reverseEffect;
        else if (shifted)
            effectMode = pitchEffect;
        else
            return;

        effectStart = (int) wrapIntoRing ((double) writeIndex - length);
    }

    effectLength = length;
    effectPos = 0;
    effectPhase = 0.0;
    effectRatio = shifted ? std::pow (2.0, semitones / 12.0) : 1.0;
    effectWriteStart = writeIndex;

    flashLevel = 1.0f;
    eventKind = effectMode == tapeEffect ? 5 : (effectMode == reverseEffect ? 2 : 3);
}

void RepeatEngine::processStepEffect (float& outL, float& outR, double stepLength) noexcept
{
    const double progress = juce::jlimit (0.0, 1.0, (double) samplesSinceStep / std::max (stepLength, 1.0));

    if (effectMode != noEffect && effectPos < effectLength)
    {
        float sL, sR, level;
        readStepEffect (progress, sL, sR, level);

        const float blend = juce::jlimit (
            0.0f, 1.0f, (float) std::min (effectPos, effectLength - 1 - effectPos) / (float) baseFadeLength);
        outL = (1.0f - blend) * outL + blend * sL * level;
        outR = (1.0f - blend) * outR + blend * sR * level;
        ++effectPos;
    }

    // The whole output sweeps once per step, with memories of its own.
    if (filterOn)
    {
        stepFilterEnv += (progress - stepFilterEnv) * filterCoeff;
        sweepPair (outL, outR, stepFilterEnv, stepLowLeft, stepLowRight, stepHighLeft, stepHighRight);
    }
}

void RepeatEngine::readStepEffect (double progress, float& sL, float& sR, float& level) noexcept
{
    if (effectMode == tapeEffect)
    {
        // Slowing, the tape starts in step with the input and drops behind it; speeding
        // up, it starts from standstill at the boundary sample.
        const double speed = effectSlowing ? 1.0 - progress : progress;
        readRing (wrapIntoRing (effectWriteStart + effectPhase), sL, sR);
        level = (float) speed;
        effectPhase += speed;
        return;
    }

    double ratio = effectRatio;
    if (glideOn)
        ratio *= std::pow (2.0, settings.glide * progress);

    effectPhase += ratio;
    const double x = effectLength > 0 ? remainderWithin (effectPhase, effectLength) : 0.0;
    readRing (ringPositionInSlice (effectStart, effectLength, effectMode == reverseEffect, x), sL, sR);
    level = 1.0f;
}

void RepeatEngine::clearStepEffect() noexcept
{
    effectMode = noEffect;
    effectPos = 0;
    effectLength = 0;
    effectPhase = 0.0;
    effectRatio = 1.0;
}
