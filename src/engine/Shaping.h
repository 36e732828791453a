#pragma once

#include "ControlSmoothing.h"
#include "EngineSettings.h"
#include "core/ParameterTable.h"

#include <cmath>

// The fade, punch and filter amounts scale the signal sample by sample, so they
// glide to each block's setting instead of stepping to it; a setting held still is
// used exactly as it is.
class SmoothedAmounts
{
public:
    void prepare (double sampleRate) noexcept { coefficient = controlSmoothing::coefficientFor (sampleRate); }

    void follow (float fadeTarget, float punchTarget, float filterTarget) noexcept
    {
        fade.setTarget (fadeTarget);
        punch.setTarget (punchTarget);
        filter.setTarget (filterTarget);
        landed = fade.hasLanded() && punch.hasLanded() && filter.hasLanded();
    }

    // Takes the settings at once, as a fresh start does.
    void land() noexcept
    {
        fade.land();
        punch.land();
        filter.land();
        landed = true;
    }

    void advance() noexcept
    {
        if (landed)
            return;

        fade.advance (coefficient);
        punch.advance (coefficient);
        filter.advance (coefficient);
        landed = fade.hasLanded() && punch.hasLanded() && filter.hasLanded();
    }

    bool hasLanded() const noexcept { return landed; }

    float fadeAmount() const noexcept { return fade.current(); }
    float punchAmount() const noexcept { return punch.current(); }
    float filterAmount() const noexcept { return filter.current(); }

private:
    controlSmoothing::Glide fade, punch, filter;
    float coefficient = 1.0f;
    bool landed = true;
};

// What the engine derives from its settings once per block: which shaping stages
// are on, and their lengths and constants in samples; and the amounts that glide
// towards the settings sample by sample.
struct Shaping
{
    int baseFadeLength = 144; // the shortest crossfade, 3 ms
    int fadeLength = 144;     // the crossfade of repeats and releases, longer with declick
    bool declickOn = false;
    int declickWindow = 48;
    bool punchOn = false;
    int punchAttack = 8;
    float punchDecay = 0.99f;
    bool glideOn = false, tapeOn = false, rollOn = false, snipOn = false, crushOn = false;
    bool lengthOrRoll = false;
    double crushStep = 1.0;
    float crushLevels = 2048.0f;
    SmoothedAmounts amounts;

    // The fade across a voice and the filter, as their amounts stand at this sample.
    bool fadeOn() const noexcept { return engages (amounts.fadeAmount()); }
    bool filterOn() const noexcept { return engages (amounts.filterAmount()); }

    void prepare (double newSampleRate) noexcept;

    // Derives everything from settings already limited to their ranges.
    void follow (const EngineSettings& settings) noexcept;

private:
    double sampleRate = 48000.0;
    // The crush amount the crush constants were worked out for: they cost two powers.
    float crushFollowed = 0.0f;
};
