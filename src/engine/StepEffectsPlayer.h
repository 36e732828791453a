#pragma once

#include "CaptureRing.h"
#include "EngineChoices.h"
#include "EngineSettings.h"
#include "Shaping.h"
#include "SliceRead.h"
#include "StepDice.h"
#include "SweepFilter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>

// With repeats off, each step boundary may start one effect that lasts a step: a
// tape stop or start from the boundary on, or a reversed or pitched replay of the
// last step. The whole output sweeps through a filter once per step.
//
// Nothing it plays is ever cut: an effect that a boundary replaces before its end
// fades out under the one that starts, and switching the mode on or off crossfades
// the whole player with what plays instead.
class StepEffectsPlayer
{
public:
    void prepare (double sampleRate) noexcept { filter.prepare (sampleRate); }
    void reset() noexcept;

    // Turns the player on or off: it fades in or out over `fadeLength` samples, or
    // at once when nothing was heard before.
    void switchTo (bool on, int fadeLength, bool atOnce) noexcept;
    bool isHeard() const noexcept { return on || presence > 0.0f; }

    // Ends whatever plays at once, for when no one hears it.
    void stopAll() noexcept;

    // Decides the effect of the step of `stepSamples` starting at `writeIndex` and
    // tells what started.
    EventKind startAtBoundary (const CaptureRing& ring, double stepSamples, int writeIndex, float r2, StepDice& dice,
                               const EngineSettings& settings, const Shaping& shaping) noexcept;

    // Acts on one output sample, `progress` of the way through the step.
    void process (const CaptureRing& ring, float& outL, float& outR, double progress, const EngineSettings& settings,
                  const Shaping& shaping) noexcept;

private:
    enum class Kind
    {
        none,
        tape,
        reverse,
        pitch
    };

    // One effect as it plays through its step: a tape from the boundary on, or a
    // replay of the step before, which its slice holds.
    struct Effect
    {
        Kind kind = Kind::none;
        Slice slice;
        int pos = 0;
        int writeStart = 0;
        TapeMotion tape;
        double phase = 0.0;
        double ratio = 1.0;
        int wrapWindow = 0; // closes its wraps; 0 while it reads no faster than real time
        double stepSamples = 1.0;

        bool isPlaying() const noexcept { return kind != Kind::none && pos < slice.length; }

        // How far through its step the effect is. It keeps the step length it began
        // with: a tempo change mid-step must not make a tape jump in speed.
        double progress() const noexcept { return std::clamp ((double) pos / std::max (stepSamples, 1.0), 0.0, 1.0); }
    };

    // An effect a boundary replaced before its end, fading out from the blend it had.
    struct Fading
    {
        Effect effect;
        float from = 0.0f; // its blend when it began to fade
        int pos = 0;
    };

    void clear() noexcept;
    void handOver (const Shaping& shaping) noexcept;
    static float blendOf (const Effect& effect, const Shaping& shaping) noexcept;
    static void read (const CaptureRing& ring, Effect& effect, float& sL, float& sR, float& level,
                      const EngineSettings& settings, const Shaping& shaping) noexcept;
    float mixFading (const CaptureRing& ring, float& sumL, float& sumR, const EngineSettings& settings,
                     const Shaping& shaping) noexcept;
    void applyEffects (const CaptureRing& ring, float& outL, float& outR, double progress,
                       const EngineSettings& settings, const Shaping& shaping) noexcept;
    void movePresence() noexcept;

    Effect current;
    // Boundaries may come early twice within a fade (a loop that starts just
    // before a step boundary); each replaced effect fades out in its own slot.
    std::array<Fading, 3> fadingEffects;
    int fadingCount = 0;

    bool on = false;
    float presence = 0.0f;
    float presenceStep = 1.0f;
    SweepFilter filter;
};
