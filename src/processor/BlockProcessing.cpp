#include "PlinketAudioProcessor.h"

#include "engine/ControlSmoothing.h"
#include "engine/DeclickPunch.h"
#include "engine/SoftClip.h"

#include <algorithm>

namespace
{
// The engine's choices are the table's, index for index.
static_assert (choiceCount<StepRate> == (int) parameterRow (ParameterKey::rate).choices.size());
static_assert (choiceCount<TriggerPattern> == (int) parameterRow (ParameterKey::pattern).choices.size());
static_assert (choiceCount<SliceLength> == (int) parameterRow (ParameterKey::length).choices.size());

// Every continuous parameter reaches the engine through continuousSettings, except
// those the processor applies itself and the one it splits in two.
constexpr bool readsEveryContinuousParameter()
{
    for (const auto& row : parameterTable)
    {
        if (row.kind != ParameterKind::continuous || row.key == ParameterKey::mix || row.key == ParameterKey::gain
            || row.key == ParameterKey::declickPunch)
            continue;
        if (std::ranges::none_of (continuousSettings, [&] (const auto& setting) { return setting.key == row.key; }))
            return false;
    }
    return true;
}
static_assert (readsEveryContinuousParameter(), "a continuous parameter the engine never reads");

// A rate this low is no rate a host means (some report 0 before they know
// theirs); the plug-in runs at a usual one until it is told a real rate. Real
// rates below the engine's own floor reach the engine, which holds them there.
constexpr double lowestMeantSampleRate = 1000.0;
constexpr double usualSampleRate = 44100.0;

float decibelsToGain (float decibels) noexcept
{
    const auto& gain = parameterRow (ParameterKey::gain);
    return std::pow (10.0f, 0.05f * juce::jlimit (gain.minimum, gain.maximum, decibels));
}
} // namespace

float PlinketAudioProcessor::GainOfDecibels::operator() (float decibels) noexcept
{
    if (! juce::exactlyEqual (decibels, lastDecibels))
    {
        lastDecibels = decibels;
        lastGain = decibelsToGain (decibels);
    }
    return lastGain;
}

void PlinketAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate > lowestMeantSampleRate ? sampleRate : usualSampleRate;
    maxBlockSize = maximumExpectedSamplesPerBlock > 64 ? maximumExpectedSamplesPerBlock : 64;
    const bool carriesOn = engine.prepare (currentSampleRate);
    workBuffer.setSize (2, maxBlockSize, false, false, false);
    workBuffer.clear();
    bypass.prepare (currentSampleRate);
    smoothingCoeff = controlSmoothing::coefficientFor (currentSampleRate);

    // A host prepares again at the rate it plays at when its block size or latency
    // changes, and deactivates the plug-in first, which the framework passes on as
    // reset and releaseResources: the sound carries on, so the clear they asked for
    // is dropped and what glides or fades runs on from where it was.
    engineClearPending = false;
    if (carriesOn)
        return;

    // A host that prepares while bypassed starts fully dry, without a ramp.
    bypass.land (isOn (ParameterKey::bypass));
    smoothedMix = juce::jlimit (0.0f, 1.0f, getParameterValue (ParameterKey::mix));
    smoothedGain = decibelsToGain (getParameterValue (ParameterKey::gain));
    hostTransport.reset();
}

// Both clear the engine before the next block, unless the host prepares again at
// the same rate first (see prepareToPlay). A host that stops processing for a
// moment, to flush tails on a stop or a jump, gets the clear.
void PlinketAudioProcessor::releaseResources()
{
    engineClearPending = true;
}

void PlinketAudioProcessor::reset()
{
    engineClearPending = true;
}

EngineSettings PlinketAudioProcessor::readEngineSettings() const
{
    using enum ParameterKey;
    const auto value = [this] (ParameterKey key) { return getParameterValue (key); };

    EngineSettings s;
    for (const auto& setting : continuousSettings)
        s.*setting.field = value (setting.key);

    s.rate = choiceFromIndex<StepRate> ((int) value (rate));
    s.repeats = (int) value (repeats);
    s.seed = (int) value (seed);
    const auto declickAndPunch = declickPunch::split (value (declickPunch));
    s.declick = declickAndPunch.declick;
    s.punch = declickAndPunch.punch;
    s.pattern = choiceFromIndex<TriggerPattern> ((int) value (pattern));
    s.hold = isOn (hold);
    s.repeatOn = isOn (repeatOn);
    s.length = choiceFromIndex<SliceLength> ((int) value (length));
    return s;
}

void PlinketAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numSamples <= 0 || buffer.getNumChannels() == 0 || maxBlockSize <= 0)
        return;

    if (engineClearPending)
    {
        engine.reset();
        engineClearPending = false;
    }

    // Read in every block, bypassed or not, so no position a host tells once is missed.
    const auto transport = hostTransport.forBlock (getPlayHead(), numSamples, currentSampleRate);

    if (bypass.beginBlock (isOn (ParameterKey::bypass)))
    {
        listenWhileBypassed (buffer, numSamples);
        triggerFlash.store (0.0f, std::memory_order_relaxed);
        triggerKind.store (0, std::memory_order_relaxed);
        return;
    }

    engine.applySettings (readEngineSettings());
    if (bypass.takeRetrigger())
        engine.requestRetrigger();

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : nullptr;
    const float mixTarget = juce::jlimit (0.0f, 1.0f, getParameterValue (ParameterKey::mix));
    const float gainTarget = gainOfDecibels (getParameterValue (ParameterKey::gain));

    for (int offset = 0; offset < numSamples; offset += maxBlockSize)
    {
        const int count = std::min (numSamples - offset, maxBlockSize);
        const double chunkPpq = offset * transport.bpm / (currentSampleRate * 60.0) + transport.ppq;
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, count, transport.bpm, chunkPpq,
                      transport.isPlaying, mixTarget, gainTarget);
    }

    triggerFlash.store (engine.flashLevel(), std::memory_order_relaxed);
    triggerKind.store ((juce::uint32) indexOf (engine.eventKind()), std::memory_order_relaxed);
}

// The bypassed buffer passes untouched; the engine records a scrubbed copy of it.
void PlinketAudioProcessor::listenWhileBypassed (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (bypass.takeEngineStop())
        engine.stopForBypass();

    const bool stereo = buffer.getNumChannels() >= 2;
    auto* copyLeft = workBuffer.getWritePointer (0);
    auto* copyRight = workBuffer.getWritePointer (1);
    for (int offset = 0; offset < numSamples; offset += maxBlockSize)
    {
        const int count = std::min (numSamples - offset, maxBlockSize);
        std::copy_n (buffer.getReadPointer (0, offset), count, copyLeft);
        RepeatEngine::scrubInput (copyLeft, count);
        if (stereo)
        {
            std::copy_n (buffer.getReadPointer (1, offset), count, copyRight);
            RepeatEngine::scrubInput (copyRight, count);
        }
        engine.listen (copyLeft, stereo ? copyRight : nullptr, count);
    }
}

void PlinketAudioProcessor::processChunk (float* left, float* right, int count, double bpm, double ppq, bool isPlaying,
                                          float mixTarget, float gainTarget)
{
    // A NaN or infinity from an upstream plug-in is heard as silence. Mending it
    // here, once, keeps it out of the dry path too, which would otherwise carry it
    // straight to the output whatever the engine makes of it.
    RepeatEngine::scrubInput (left, count);
    if (right != nullptr)
        RepeatEngine::scrubInput (right, count);

    auto* dryLeft = workBuffer.getWritePointer (0);
    auto* dryRight = workBuffer.getWritePointer (1);
    const float* rightSource = right != nullptr ? right : left;
    std::copy (left, left + count, dryLeft);
    std::copy (rightSource, rightSource + count, dryRight);

    engine.process (left, right, count, bpm, ppq, isPlaying);

    if (juce::exactlyEqual (smoothedMix, mixTarget) && juce::exactlyEqual (smoothedGain, gainTarget)
        && bypass.isSettled())
    {
        blendSettled (left, dryLeft, count);
        if (right != nullptr)
            blendSettled (right, dryRight, count);
        return;
    }

    for (int k = 0; k < count; ++k)
    {
        smoothedMix = controlSmoothing::towards (smoothedMix, mixTarget, smoothingCoeff);
        smoothedGain = controlSmoothing::towards (smoothedGain, gainTarget, smoothingCoeff);

        const float inputShare = bypass.advance();

        const float yLeft = softClip (((left[k] - dryLeft[k]) * smoothedMix + dryLeft[k]) * smoothedGain);
        left[k] = yLeft + (dryLeft[k] - yLeft) * inputShare;

        if (right != nullptr)
        {
            const float yRight = softClip (((right[k] - dryRight[k]) * smoothedMix + dryRight[k]) * smoothedGain);
            right[k] = yRight + (dryRight[k] - yRight) * inputShare;
        }
    }
}

// With the mix, the gain and the bypass at rest, each sample is blended as the
// gliding loop would blend it, without a branch unless the run reaches the
// clipper's knee: one pass finds the blend's peak, one writes it.
void PlinketAudioProcessor::blendSettled (float* wet, const float* dry, int count) const noexcept
{
    // In locals, so that writing the samples cannot be thought to change them.
    const float mix = smoothedMix, gain = smoothedGain, inputShare = bypass.inputShare();
    const auto blended = [=] (float wetSample, float drySample)
    { return ((wetSample - drySample) * mix + drySample) * gain; };

    const auto throughBypass = [=] (float y, float drySample) { return y + (drySample - y) * inputShare; };

    if (peakMagnitudeOf (count, [&] (int k) { return blended (wet[k], dry[k]); }) <= softClipThreshold)
    {
        for (int k = 0; k < count; ++k)
            wet[k] = throughBypass (blended (wet[k], dry[k]), dry[k]);
        return;
    }

    for (int k = 0; k < count; ++k)
        wet[k] = throughBypass (softClip (blended (wet[k], dry[k])), dry[k]);
}
