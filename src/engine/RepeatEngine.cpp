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

    ring.prepare (engineTiming::captureLength (sampleRate));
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
        stepEffects.switchTo (! settings.repeatOn, true);
    }
    else if (prevRepeatOn != settings.repeatOn)
    {
        if (! settings.repeatOn)
        {
            voice.releaseWithTail();
            retrigger.dropWaiting();
        }
        stepEffects.switchTo (! settings.repeatOn, false);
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

    const auto frame = [&] (int i, bool mayStartStep)
    {
        shaping.amounts.advance();
        const float dryL = left[i];
        const float dryR = right != nullptr ? right[i] : dryL;
        voice.holdBeforeOverwriting (ring.writePosition());
        const int cur = ring.record (dryL, dryR);

        if (mayStartStep)
            if (const auto step = stepClock.stepAt (clock, i); stepClock.isNewStep (clock, step))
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
            stepEffects.process (outL, outR, stepClock.progressThroughStep (clock));

        stepClock.advance (clock);

        left[i] = softClip (outL);
        if (right != nullptr)
            right[i] = softClip (outR);

        light.fade();
    };

    if (! stepClock.staysInOneStep (clock, numSamples))
    {
        for (int i = 0; i < numSamples; ++i)
            frame (i, true);
        return;
    }

    // Only the first sample can start a step; when nothing sounds after it, the rest
    // of the block is the input, recorded.
    frame (0, true);
    if (isResting())
    {
        restThrough (clock, left + 1, right != nullptr ? right + 1 : nullptr, numSamples - 1);
        return;
    }

    for (int i = 1; i < numSamples; ++i)
        frame (i, false);
}

// Nothing plays, fades or rings, the dry signal passes in full and every amount has
// landed: each sample is the input, and only the ring, the clock and the light move.
bool RepeatEngine::isResting() const noexcept
{
    const bool filterSilent = repeatFilter.isQuiet() || ! (shaping.filterOn() || repeatFilter.isSounding());
    return ! voice.isActive() && ! voice.isFading() && ! voice.keepsRecordedOver() && filterSilent
           && juce::exactlyEqual (dryGate, 1.0f) && shaping.amounts.hasLanded() && settings.repeatOn
           && ! stepEffects.isHeard();
}

// What the frames of a resting stretch of one step do, a stretch at a time.
void RepeatEngine::restThrough (const BlockClock& clock, float* left, float* right, int count) noexcept
{
    if (count <= 0)
        return;

    if (! shaping.filterOn())
        repeatFilter.disengage();

    const float peak = ring.recordRun (left, right != nullptr ? right : left, count);
    stepClock.advanceBy (clock, count);
    light.fadeBy (count);

    // The open dry gate adds the silent wet signal, which turns a -0 into +0.
    for (float* channel : { left, right })
    {
        if (channel == nullptr)
            continue;
        for (int k = 0; k < count; ++k)
            channel[k] = 0.0f + channel[k];
        if (peak > softClipThreshold)
            softClipRun (channel, count);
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
