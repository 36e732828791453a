#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// Between the effect's output and the untouched input. Bypass crossfades over
// 5 ms rather than switching, the engine runs on through the crossfade, and once
// the output is all input the engine is only told to listen. Either the plug-in's
// own Bypass or a host's bypass (LV2's processBlockBypassed) turns it on.
class BypassStage
{
public:
    static constexpr double rampSeconds = 0.005;
    static constexpr float shortestRampSamples = 16.0f;

    void prepare (double sampleRate) noexcept
    {
        bypassRampStep = 1.0f / std::max ((float) (sampleRate * rampSeconds), shortestRampSamples);
    }

    // A fresh start takes the bypass as it stands, without a crossfade.
    void land (bool bypassed) noexcept
    {
        bypassEngaged = bypassed;
        bypassMix = bypassed ? 1.0f : 0.0f;
    }

    // Held on for each block a host processes as bypassed.
    void setBypassedByHost (bool bypassed) noexcept { bypassedByHost = bypassed; }

    // Takes this block's bypass setting; true when the block passes untouched
    // because the crossfade has reached the input.
    bool beginBlock (bool bypassParameterOn) noexcept
    {
        on = bypassParameterOn || bypassedByHost;
        if (on && bypassMix >= 1.0f)
        {
            bypassEngaged = true;
            return true;
        }
        return false;
    }

    // For a block that passes untouched: true for the first of a run, which
    // stops everything the engine plays (no one hears it go).
    bool takeEngineStop() noexcept
    {
        const bool first = ! engineStopped;
        engineStopped = true;
        return first;
    }

    // For a block the engine plays: whether it asks the engine to decide afresh.
    // One retrigger as the crossfade into bypass begins and one as bypass ends:
    // one per block would let go of a voice every block, more than the releases
    // can fade.
    bool takeRetrigger() noexcept
    {
        engineStopped = false;
        const bool retrigger = bypassEngaged && (! on || ! retriggeredEntering);
        retriggeredEntering = bypassEngaged && on;
        bypassEngaged = on;
        return retrigger;
    }

    bool isSettled() const noexcept { return juce::exactlyEqual (bypassMix, goal()); }

    // One sample's step of the crossfade; returns how much of the input is heard.
    float advance() noexcept
    {
        const float target = goal();
        bypassMix = juce::jlimit (0.0f, 1.0f, bypassMix + (on ? bypassRampStep : -bypassRampStep));
        if (std::abs (bypassMix - target) <= landingTolerance)
            bypassMix = target;
        return bypassMix;
    }

    float inputShare() const noexcept { return bypassMix; }

private:
    static constexpr float landingTolerance = 1.0e-4f;

    float goal() const noexcept { return on ? 1.0f : 0.0f; }

    float bypassMix = 0.0f;
    float bypassRampStep = 0.005f;
    bool bypassEngaged = false;
    bool bypassedByHost = false;
    bool on = false;
    bool retriggeredEntering = false;
    bool engineStopped = false;
};
