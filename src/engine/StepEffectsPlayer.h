#pragma once

#include "CaptureRing.h"
#include "EngineChoices.h"
#include "EngineSettings.h"
#include "Shaping.h"
#include "SweepFilter.h"

#include <juce_core/juce_core.h>

// With repeats off, each step boundary may start one effect that lasts a step: a
// tape stop or start from the boundary on, or a reversed or pitched replay of the
// last step. The whole output sweeps through a filter once per step.
class StepEffectsPlayer
{
public:
    void prepare (double sampleRate) noexcept { filter.prepare (sampleRate); }
    void reset() noexcept;
    void clear() noexcept;

    // Decides the effect of the step starting at `writeIndex` and tells what started.
    EventKind startAtBoundary (const CaptureRing& ring, int slice, int writeIndex, float r2, juce::Random& voiceRandom,
                               const EngineSettings& settings, const Shaping& shaping) noexcept;

    // Acts on one output sample, `progress` of the way through the step.
    void process (const CaptureRing& ring, float& outL, float& outR, double progress, const EngineSettings& settings,
                  const Shaping& shaping) noexcept;

private:
    enum class Effect
    {
        none,
        tape,
        reverse,
        pitch
    };

    void read (const CaptureRing& ring, double progress, float& sL, float& sR, float& level,
               const EngineSettings& settings, const Shaping& shaping) noexcept;

    Effect effect = Effect::none;
    int pos = 0;
    int length = 0;
    int writeStart = 0;
    int start = 0;
    double phase = 0.0;
    double ratio = 1.0;
    bool slowing = false;
    SweepFilter filter;
};
