#include "RepeatEngine.h"

#include "EngineMath.h"
#include "SoftClip.h"

#include <cmath>

namespace
{
// An upstream plug-in may hand us NaN or infinity; recorded as is, it would poison
// every replay of the next ten seconds and the filter memories for good.
float finiteOrSilent (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace

void RepeatEngine::prepare (double newSampleRate)
{
    const double limitedRate = newSampleRate > 8000.0 ? newSampleRate : 8000.0;

    // Hosts call prepareToPlay repeatedly; keep the recorded audio when nothing changed.
    if (prepared && std::abs (limitedRate - sampleRate) < 0.5)
        return;

    sampleRate = limitedRate;
    prepared = true;
    filterCoeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.006));
    baseFadeLength = std::max (8, (int) (sampleRate * 0.003));
    fadeLength = baseFadeLength;

    captureLength = (int) std::ceil (sampleRate * 10.0);
    captureLeft.assign ((size_t) captureLength, 0.0f);
    captureRight.assign ((size_t) captureLength, 0.0f);
    clickGain.assign ((size_t) captureLength, 1.0f);
    clickDiff.assign ((size_t) captureLength, 0.0f);
    const auto ringBlocks = (size_t) (captureLength + ringBlockSize - 1) / ringBlockSize;
    ringBlockPeaks.assign (ringBlocks, 0.0f);
    peakCandidates.assign (ringBlocks + 2, {});
    heldLeft.assign ((size_t) longestSlice() + 2, 0.0f);
    heldRight.assign ((size_t) longestSlice() + 2, 0.0f);
    clickGainActive = false;

    flashDecay = std::exp (-1.0 / (sampleRate * 0.06));
    reset();
}

void RepeatEngine::reset()
{
    std::fill (captureLeft.begin(), captureLeft.end(), 0.0f);
    std::fill (captureRight.begin(), captureRight.end(), 0.0f);
    std::fill (ringBlockPeaks.begin(), ringBlockPeaks.end(), 0.0f);
    writtenBlockPeak = 0.0f;
    writePos = 0;
    stepIndex = noStep;
    freeCounter = 0;
    wasSynced = false;
    dryGate = 1.0f;
    samplesSinceStep = 0;

    stopVoice();
    tailActive = false;
    for (auto& slot : released)
        slot.length = 0;
    releasedPlaying = 0;
    hasLastSlice = false;
    retriggerRequested = false;
    retriggerWithDice = false;
    pendingTrigger = false;
    flashLevel = 0.0f;
    eventKind = 0;
    clickGainActive = false;
    prevHold = false;

    tapeStop = false;
    tapeSlowing = false;
    tapePos = 0.0;
    readStart = 0;
    lowLeft = lowRight = highLeft = highRight = 0.0f;
    stepLowLeft = stepLowRight = stepHighLeft = stepHighRight = 0.0f;
    stepFilterEnv = 0.0;
    clearStepEffect();

    stepRandom.setSeed (currentSeed);
    voiceRandom.setSeed ((juce::int64) currentSeed * 7919 + 13);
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
    declickOn = declick > 0.0005f;
    declickWindow = std::max (8, (int) std::lround ((declick * 0.0075 + 0.0005) * sampleRate));
    fadeLength = declickOn ? std::max (baseFadeLength, declickWindow) : baseFadeLength;

    punchAmount = limited (settings.punch, 0.0f, 1.0f);
    punchOn = punchAmount > 0.0005f;
    punchAttack =
        std::max ((int) (sampleRate * 0.001), (int) std::lround ((1.0f - 0.7f * punchAmount) * (float) baseFadeLength));
    punchDecay = (float) std::exp (-1.0 / (sampleRate * 0.008));

    settings.glide = limited (settings.glide, -1.0f, 1.0f);
    glideOn = std::abs (settings.glide) > 0.0001f;
    settings.tape = limited (settings.tape, 0.0f, 1.0f);
    tapeOn = settings.tape > 0.0001f;
    settings.filter = limited (settings.filter, -1.0f, 1.0f);
    filterOn = std::abs (settings.filter) > 0.0001f;

    settings.patternIndex = limited (settings.patternIndex, 0, 5);
    settings.lengthBeats = limited (settings.lengthBeats, 0.0, 8.0);

    settings.roll = limited (settings.roll, -1.0f, 1.0f);
    rollOn = std::abs (settings.roll) > 0.0001f;
    lengthOrRoll = settings.lengthBeats > 1.0e-6 || rollOn;

    settings.fade = limited (settings.fade, -1.0f, 1.0f);
    fadeOn = std::abs (settings.fade) > 0.0001f;
    settings.snip = limited (settings.snip, 0.0f, 1.0f);
    snipOn = settings.snip > 0.0001f;

    const float crushAmount = limited (settings.crush, 0.0f, 1.0f);
    crushOn = crushAmount > 0.0001f;
    crushStep = 1.0 / (std::pow ((double) crushAmount, 1.5) * 23.0 + 1.0);
    crushLevels = (float) std::pow (2.0, 11.0 - 7.0 * crushAmount);

    // A rising edge of hold fires at once rather than waiting for the next step.
    if (settings.hold && ! prevHold)
        retriggerRequested = true;
    prevHold = settings.hold;

    if (prevRepeatOn && ! settings.repeatOn)
    {
        releaseVoiceAndTail();
    }
    else if (! prevRepeatOn && settings.repeatOn)
    {
        clearStepEffect();
    }
    prevRepeatOn = settings.repeatOn;

    settings.amount = limited (settings.amount, 0.0f, 1.0f);
    settings.repeats = limited (settings.repeats, 1, 16);
    settings.reverseChance = limited (settings.reverseChance, 0.0f, 1.0f);
    settings.pitch = limited (settings.pitch, 0.0f, 1.0f);
}

void RepeatEngine::process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying)
{
    if (left == nullptr || numSamples <= 0 || captureLength <= 0)
        return;

    if (right == left)
        right = nullptr;

    const auto clock = clockForBlock (bpm, ppqPosition, isPlaying);
    followHostClock (clock, numSamples);

    if (retriggerRequested)
        serveRetrigger (clock);

    const float gateStep = 1.0f / (float) fadeLength;
    const auto flashDecayPerSample = (float) flashDecay;

    for (int i = 0; i < numSamples; ++i)
    {
        const float dryL = finiteOrSilent (left[i]);
        const float dryR = right != nullptr ? finiteOrSilent (right[i]) : dryL;
        const int cur = recordInput (dryL, dryR);

        const auto step = stepOfSample (clock, i);
        if (step != stepIndex)
            onStepBoundary (clock, step, cur);

        float wetL = 0.0f, wetR = 0.0f;
        renderWet (wetL, wetR);

        moveDryGate (gateStep);
        float outL = throughDryGate (wetL, dryL);
        float outR = throughDryGate (wetR, dryR);

        if (! settings.repeatOn)
            processStepEffect (outL, outR, clock.stepSamples);

        ++samplesSinceStep;

        left[i] = softClip (outL);
        if (right != nullptr)
            right[i] = softClip (outR);

        flashLevel *= flashDecayPerSample;
    }
}

int RepeatEngine::recordInput (float dryLeft, float dryRight) noexcept
{
    if (clickGainActive)
        holdBeforeOverwriting (writePos);

    captureLeft[(size_t) writePos] = dryLeft;
    captureRight[(size_t) writePos] = dryRight;
    noteRecordedLevel (writePos, dryLeft, dryRight);
    const int written = writePos;

    if (++writePos >= captureLength)
        writePos = 0;

    return written;
}

void RepeatEngine::renderWet (float& wetL, float& wetR) noexcept
{
    renderTail (wetL, wetR);

    if (voiceActive)
        renderVoice (wetL, wetR);

    renderReleased (wetL, wetR);

    if (filterOn)
        applyFilterSweep (wetL, wetR);
}

void RepeatEngine::moveDryGate (float gateStep) noexcept
{
    dryGate = juce::jlimit (0.0f, 1.0f, voiceActive ? dryGate - gateStep : dryGate + gateStep);
}

float RepeatEngine::throughDryGate (float wet, float dry) const noexcept
{
    return (1.0f - dryGate) * wet + dryGate * dry;
}

// Where a reader x samples into a slice reads the ring, playing it forwards or
// backwards.
double RepeatEngine::ringPositionInSlice (int start, int length, bool reversed, double x) const noexcept
{
    return wrapIntoRing (reversed ? (length - 1) + start - x : start + x);
}

// A voice replays its slice for two steps while the input records on; a slice of at
// most a third of the ring is still there, unrecorded over, when the voice ends.
int RepeatEngine::longestSlice() const noexcept
{
    return std::max (32, captureLength / 3);
}

double RepeatEngine::wrapIntoRing (double position) const noexcept
{
    const auto length = (double) captureLength;

    // Readers stay within a ring length or so of the write position: there one
    // subtraction or addition gives exactly what fmod gives, at a fraction of its cost.
    double wrapped = position;
    if (wrapped >= length)
        wrapped = wrapped < 2.0 * length ? wrapped - length : std::fmod (wrapped, length);
    else if (wrapped < 0.0)
        wrapped = (wrapped >= -length ? wrapped : std::fmod (wrapped, length)) + length;

    // A tiny negative remainder plus the length rounds up to the length itself.
    return wrapped < length ? wrapped : 0.0;
}

void RepeatEngine::readRing (double wrappedIndex, float& sL, float& sR) const noexcept
{
    const int i0 = (int) wrappedIndex;
    const int i1 = i0 + 1 == captureLength ? 0 : i0 + 1;
    const auto frac = (float) (wrappedIndex - i0);

    sL = (1.0f - frac) * captureLeft[(size_t) i0] + frac * captureLeft[(size_t) i1];
    sR = (1.0f - frac) * captureRight[(size_t) i0] + frac * captureRight[(size_t) i1];
}
