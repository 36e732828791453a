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
// the whole player with what plays instead. It reads the ring and follows the
// engine's settings.
class StepEffectsPlayer
{
public:
    StepEffectsPlayer (const CaptureRing& ringToRead, const EngineSettings& settingsToFollow,
                       const Shaping& shapingToFollow) noexcept :
        ring (ringToRead),
        settings (settingsToFollow),
        shaping (shapingToFollow)
    {
    }

    void prepare (double sampleRate) noexcept { filter.prepare (sampleRate); }
    void reset() noexcept;

    // Turns the player on or off: it fades in or out over the crossfade length, or
    // at once when nothing was heard before.
    void switchTo (bool on, bool atOnce) noexcept;
    bool isHeard() const noexcept { return on || presence > 0.0f; }

    // Ends whatever plays at once, for when no one hears it.
    void stopAll() noexcept;

    // Decides the effect of the step of `stepSamples` starting at `writeIndex` and
    // tells what started.
    EventKind startAtBoundary (double stepSamples, int writeIndex, float reverseDraw, StepDice& dice) noexcept;

    // Acts on one output sample, `progress` of the way through the step.
    void process (float& outL, float& outR, double progress) noexcept;

private:
    enum class Kind
    {
        none,
        tape,
        reverse,
        pitch
    };

    // One effect as it plays through its step: a tape from the boundary on, or a
    // replay of the step before, which its reader's slice holds. A tape reads the
    // ring from the boundary on, as far behind the input as its reader has fallen.
    struct Effect
    {
        Kind kind = Kind::none;
        SliceReader reader = SliceReader::atChangingSpeed ({});
        int writeStart = 0;
        TapeMotion tape;
        double ratio = 1.0;
        int wrapWindow = 0; // closes its wraps; 0 while it reads no faster than real time
        double stepSamples = 1.0;

        bool isPlaying() const noexcept { return kind != Kind::none && reader.pos < reader.slice.length; }

        // How far through its step the effect is. It keeps the step length it began
        // with: a tempo change mid-step must not make a tape jump in speed.
        double progress() const noexcept
        {
            return std::clamp ((double) reader.pos / std::max (stepSamples, 1.0), 0.0, 1.0);
        }
    };

    // An effect a boundary replaced before its end, fading out from the blend it had.
    struct Fading
    {
        Effect effect;
        float from = 0.0f; // its blend when it began to fade
        int pos = 0;
    };

    void clear() noexcept;
    void handOver() noexcept;
    float blendOf (const Effect& effect) const noexcept;
    void playOn (Effect& effect, float& sL, float& sR, float& level) const noexcept;
    float mixFading (float& sumL, float& sumR) noexcept;
    void applyEffects (float& outL, float& outR, double progress) noexcept;
    void movePresence() noexcept;

    const CaptureRing& ring;
    const EngineSettings& settings;
    const Shaping& shaping;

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
