#include "RepeatEngine.h"

#include "EngineMath.h"
#include "EngineTiming.h"
#include "SoftClip.h"

#include <cmath>

void RepeatEngine::scrubInput (float* samples, int count) noexcept
{
    constexpr float loudestInput = 1.0e6f;
    for (int k = 0; k < count; ++k)
        samples[k] = std::isfinite (samples[k]) ? juce::jlimit (-loudestInput, loudestInput, samples[k]) : 0.0f;
}

bool RepeatEngine::prepare (double newSampleRate)
{
    const double limitedRate = std::max (newSampleRate, engineTiming::lowestSampleRate);

    // Hosts call prepareToPlay repeatedly; keep the recorded audio when nothing changed.
    if (prepared && std::abs (limitedRate - sampleRate) < 0.5)
        return true;

    sampleRate = limitedRate;
    prepared = true;
    shaping.prepare (sampleRate);

    ring.prepare ((int) std::ceil (sampleRate * 10.0));
    voice.prepare (sampleRate);
    stepClock.prepare (sampleRate);
    repeatFilter.prepare (sampleRate);
    stepEffects.prepare (sampleRate);

    light.prepare (sampleRate);
    reset();
    return false;
}

void RepeatEngine::reset()
{
    ring.clear();
    stepClock.reset();
    dryGate = 1.0f;

    voice.reset();
    retrigger.reset();
    light.reset();
    awaitingFirstSettings = true;
    repeatFilter.reset();
    stepEffects.reset();

    dice.reset();
}

void RepeatEngine::stopForBypass() noexcept
{
    voice.reset();
    stepEffects.stopAll();
    repeatFilter.reset();
    retrigger.dropWaiting();
    dryGate = 1.0f;
    light.reset();
}

void RepeatEngine::listen (const float* left, const float* right, int numSamples) noexcept
{
    if (ring.length() <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
        ring.record (left[i], right != nullptr ? right[i] : left[i]);
}

void RepeatEngine::applySettings (const EngineSettings& newSettings)
{
    settings = newSettings.withinRanges();

    dice.followSeed (settings.seed);

    shaping.follow (settings);

    retrigger.followHold (settings.hold);

    if (awaitingFirstSettings)
    {
        shaping.amounts.land();
        stepEffects.switchTo (! settings.repeatOn, shaping.fadeLength, true);
    }
    else if (prevRepeatOn != settings.repeatOn)
    {
        if (! settings.repeatOn)
        {
            voice.releaseWithTail();
            retrigger.dropWaiting();
        }
        stepEffects.switchTo (! settings.repeatOn, shaping.fadeLength, false);
    }
    awaitingFirstSettings = false;
    prevRepeatOn = settings.repeatOn;
}

void RepeatEngine::process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying)
{
    if (left == nullptr || numSamples <= 0 || ring.length() <= 0)
        return;

    if (right == left)
        right = nullptr;

    auto clock = stepClock.forBlock (bpm, ppqPosition, isPlaying, settings.rate, settings.pattern, settings.length);
    followHostClock (clock, numSamples);

    if (retrigger.isRequested())
        serveRetrigger (clock);

    const float gateStep = 1.0f / (float) shaping.fadeLength;

    for (int i = 0; i < numSamples; ++i)
    {
        shaping.amounts.advance();
        const float dryL = left[i];
        const float dryR = right != nullptr ? right[i] : dryL;
        voice.holdBeforeOverwriting (ring.writePosition());
        const int cur = ring.record (dryL, dryR);

        const auto step = stepClock.stepAt (clock, i);
        if (stepClock.isNewStep (clock, step))
            onStepBoundary (clock, step, cur);

        float wetL = 0.0f, wetR = 0.0f;
        voice.render (wetL, wetR);
        if (shaping.filterOn() || repeatFilter.isSounding())
            sweepWet (wetL, wetR);
        else
            repeatFilter.disengage();

        moveDryGate (gateStep);
        float outL = throughDryGate (wetL, dryL);
        float outR = throughDryGate (wetR, dryR);

        if (! settings.repeatOn || stepEffects.isHeard())
            stepEffects.process (ring, outL, outR, stepClock.progressThroughStep (clock), settings, shaping);

        stepClock.advance (clock);

        left[i] = softClip (outL);
        if (right != nullptr)
            right[i] = softClip (outR);

        light.fade();
    }
}

// Over a voice the filter follows the voice's progress. When nothing plays its
// memories ring out, and then the exponentials are no longer spent; a filter
// switched off by then has nothing left to fade out.
void RepeatEngine::sweepWet (float& wetL, float& wetR) noexcept
{
    const bool on = shaping.filterOn();
    if (const auto progress = voice.progress())
        repeatFilter.follow (*progress);
    else if (! voice.isFading() && repeatFilter.isQuiet())
    {
        if (! on)
            repeatFilter.disengage();
        return;
    }

    repeatFilter.apply (wetL, wetR, on ? shaping.amounts.filterAmount() : 0.0f);
}

void RepeatEngine::moveDryGate (float gateStep) noexcept
{
    dryGate = juce::jlimit (0.0f, 1.0f, voice.isActive() ? dryGate - gateStep : dryGate + gateStep);
}

float RepeatEngine::throughDryGate (float wet, float dry) const noexcept
{
    return (1.0f - dryGate) * wet + dryGate * dry;
}
