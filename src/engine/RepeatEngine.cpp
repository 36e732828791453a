#include "RepeatEngine.h"

#include "EngineMath.h"
#include "SoftClip.h"

#include <cmath>

void RepeatEngine::scrubInput (float* samples, int count) noexcept
{
    constexpr float loudestInput = 1.0e6f;
    for (int k = 0; k < count; ++k)
        samples[k] = std::isfinite (samples[k]) ? juce::jlimit (-loudestInput, loudestInput, samples[k]) : 0.0f;
}

void RepeatEngine::prepare (double newSampleRate)
{
    const double limitedRate = newSampleRate > 8000.0 ? newSampleRate : 8000.0;

    // Hosts call prepareToPlay repeatedly; keep the recorded audio when nothing changed.
    if (prepared && std::abs (limitedRate - sampleRate) < 0.5)
        return;

    sampleRate = limitedRate;
    prepared = true;
    shaping.baseFadeLength = std::max (8, (int) (sampleRate * 0.003));
    shaping.fadeLength = shaping.baseFadeLength;

    ring.prepare ((int) std::ceil (sampleRate * 10.0));
    voice.prepare (sampleRate);
    stepClock.prepare (sampleRate);
    repeatFilter.prepare (sampleRate);
    stepEffects.prepare (sampleRate);

    flashDecay = std::exp (-1.0 / (sampleRate * 0.06));
    reset();
}

void RepeatEngine::reset()
{
    ring.clear();
    stepClock.reset();
    dryGate = 1.0f;

    voice.reset();
    retriggerRequested = false;
    retriggerWithDice = false;
    pendingTrigger = false;
    light = {};
    prevHold = false;
    awaitingFirstSettings = true;
    repeatFilter.reset();
    stepEffects.reset();

    stepRandom.setSeed (currentSeed);
    voiceRandom.setSeed ((juce::int64) currentSeed * 7919 + 13);
}

void RepeatEngine::stopForBypass() noexcept
{
    voice.reset();
    stepEffects.stopAll();
    repeatFilter.reset();
    pendingTrigger = false;
    dryGate = 1.0f;
    light = {};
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
    settings = newSettings;

    if (settings.seed != currentSeed)
    {
        currentSeed = settings.seed;
        stepRandom.setSeed (currentSeed);
    }

    const float declick = limited (settings.declick, 0.0f, 1.0f);
    shaping.declickOn = declick > 0.0005f;
    shaping.declickWindow = std::max (8, (int) std::lround ((declick * 0.0075 + 0.0005) * sampleRate));
    shaping.fadeLength =
        shaping.declickOn ? std::max (shaping.baseFadeLength, shaping.declickWindow) : shaping.baseFadeLength;

    shaping.punchAmount = limited (settings.punch, 0.0f, 1.0f);
    shaping.punchOn = shaping.punchAmount > 0.0005f;
    shaping.punchAttack = std::max ((int) (sampleRate * 0.001), (int) std::lround ((1.0f - 0.7f * shaping.punchAmount)
                                                                                   * (float) shaping.baseFadeLength));
    shaping.punchDecay = (float) std::exp (-1.0 / (sampleRate * 0.008));

    settings.glide = limited (settings.glide, -1.0f, 1.0f);
    shaping.glideOn = std::abs (settings.glide) > 0.0001f;
    settings.tape = limited (settings.tape, 0.0f, 1.0f);
    shaping.tapeOn = settings.tape > 0.0001f;
    settings.filter = limited (settings.filter, -1.0f, 1.0f);
    shaping.filterOn = std::abs (settings.filter) > 0.0001f;

    settings.rate = choiceFromIndex<StepRate> (indexOf (settings.rate));
    settings.pattern = choiceFromIndex<TriggerPattern> (indexOf (settings.pattern));
    settings.length = choiceFromIndex<SliceLength> (indexOf (settings.length));

    settings.roll = limited (settings.roll, -1.0f, 1.0f);
    shaping.rollOn = std::abs (settings.roll) > 0.0001f;
    shaping.lengthOrRoll = settings.length != SliceLength::automatic || shaping.rollOn;

    settings.fade = limited (settings.fade, -1.0f, 1.0f);
    shaping.fadeOn = std::abs (settings.fade) > 0.0001f;
    settings.snip = limited (settings.snip, 0.0f, 1.0f);
    shaping.snipOn = settings.snip > 0.0001f;

    const float crushAmount = limited (settings.crush, 0.0f, 1.0f);
    shaping.crushOn = crushAmount > 0.0001f;
    shaping.crushStep = 1.0 / (std::pow ((double) crushAmount, 1.5) * 23.0 + 1.0);
    shaping.crushLevels = (float) std::pow (2.0, 11.0 - 7.0 * crushAmount);

    // A rising edge of hold fires at once rather than waiting for the next step.
    if (settings.hold && ! prevHold)
        retriggerRequested = true;
    prevHold = settings.hold;

    if (awaitingFirstSettings)
    {
        stepEffects.switchTo (! settings.repeatOn, shaping.fadeLength, true);
    }
    else if (prevRepeatOn != settings.repeatOn)
    {
        if (! settings.repeatOn)
        {
            voice.releaseWithTail();
            pendingTrigger = false;
        }
        stepEffects.switchTo (! settings.repeatOn, shaping.fadeLength, false);
    }
    awaitingFirstSettings = false;
    prevRepeatOn = settings.repeatOn;

    settings.amount = limited (settings.amount, 0.0f, 1.0f);
    settings.repeats = limited (settings.repeats, 1, 16);
    settings.reverseChance = limited (settings.reverseChance, 0.0f, 1.0f);
    settings.pitch = limited (settings.pitch, 0.0f, 1.0f);
}

void RepeatEngine::process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying)
{
    if (left == nullptr || numSamples <= 0 || ring.length() <= 0)
        return;

    if (right == left)
        right = nullptr;

    const auto clock =
        stepClock.forBlock (bpm, ppqPosition, isPlaying, settings.rate, settings.pattern, settings.length);
    followHostClock (clock, numSamples);

    if (retriggerRequested)
        serveRetrigger (clock);

    const float gateStep = 1.0f / (float) shaping.fadeLength;
    const auto flashDecayPerSample = (float) flashDecay;

    for (int i = 0; i < numSamples; ++i)
    {
        const float dryL = left[i];
        const float dryR = right != nullptr ? right[i] : dryL;
        voice.holdBeforeOverwriting (ring.writePosition());
        const int cur = ring.record (dryL, dryR);

        const auto step = stepClock.stepAt (clock, i);
        if (stepClock.isNewStep (step))
            onStepBoundary (clock, step, cur);

        float wetL = 0.0f, wetR = 0.0f;
        voice.render (wetL, wetR);
        if (shaping.filterOn)
            sweepWet (wetL, wetR);

        moveDryGate (gateStep);
        float outL = throughDryGate (wetL, dryL);
        float outR = throughDryGate (wetR, dryR);

        if (! settings.repeatOn || stepEffects.isHeard())
            stepEffects.process (ring, outL, outR, stepClock.progressThroughStep (clock), settings, shaping);

        stepClock.advance (clock);

        left[i] = softClip (outL);
        if (right != nullptr)
            right[i] = softClip (outR);

        light.flash *= flashDecayPerSample;
    }
}

// Over a voice the filter follows the voice's progress. When nothing plays its
// memories ring out, and then the exponentials are no longer spent.
void RepeatEngine::sweepWet (float& wetL, float& wetR) noexcept
{
    if (const auto progress = voice.progress())
        repeatFilter.follow (*progress);
    else if (! voice.isFading() && repeatFilter.isQuiet())
        return;

    repeatFilter.apply (wetL, wetR, settings.filter);
}

void RepeatEngine::moveDryGate (float gateStep) noexcept
{
    dryGate = juce::jlimit (0.0f, 1.0f, voice.isActive() ? dryGate - gateStep : dryGate + gateStep);
}

float RepeatEngine::throughDryGate (float wet, float dry) const noexcept
{
    return (1.0f - dryGate) * wet + dryGate * dry;
}
