#pragma once

#include "DeclickPunch.h"
#include "Shaping.h"

#include <algorithm>
#include <cmath>

// The envelope, punch and crush of a voice's repeats. Punch shortens the fade-in
// and starts every repeat under a boost that decays with an 8 ms time constant;
// crush holds a sample for a while and quantises it.
//
// What a repeat decides at its start (how long its fade-in takes) holds for the
// whole repeat, and the boost's envelope decays whether punch is on or not, so a
// punch turned up or down mid-repeat swells or sinks with its gliding amount
// instead of stepping.
class RepeatShaper
{
public:
    void startVoice() noexcept { crushPhase = 1.0; }

    void startRepeat (int repeatFade, const Shaping& shaping) noexcept
    {
        punchEnvelope = 1.0f;
        attackLength = shaping.punchOn ? std::min (repeatFade, shaping.punchAttack) : repeatFade;
    }

    // The repeat's fade in and out for a fade of `repeatFade` samples, `attackPosition`
    // samples into its fade-in and `remaining` before its end, boosted by the punch.
    float envelope (float attackPosition, float remaining, int repeatFade, const Shaping& shaping) noexcept
    {
        const float fadeOut = std::min (remaining / (float) repeatFade, 1.0f);
        const float fadeIn = std::min (attackPosition / (float) attackLength, 1.0f);
        const float punch = shaping.amounts.punchAmount();
        boost = punch > declickPunch::off ? 1.0f + punchEnvelope * punch : 1.0f;
        punchEnvelope *= shaping.punchDecay;
        return std::min (fadeOut, fadeIn) * boost;
    }

    // The boost of the latest sample, 1 while punch is off.
    float latestBoost() const noexcept { return boost; }

    // A crush switched on mid-repeat takes a fresh sample at once, as at a voice's
    // start, instead of holding one from long ago.
    void crush (float& sL, float& sR, const Shaping& shaping) noexcept
    {
        if (! crushing)
            crushPhase = 1.0;
        crushing = true;

        crushPhase += shaping.crushStep;
        if (crushPhase >= 1.0)
        {
            crushPhase -= 1.0;
            heldLeft = std::round (sL * shaping.crushLevels) / shaping.crushLevels;
            heldRight = std::round (sR * shaping.crushLevels) / shaping.crushLevels;
        }

        sL = heldLeft;
        sR = heldRight;
    }

    void passUncrushed() noexcept { crushing = false; }

private:
    float punchEnvelope = 0.0f;
    float boost = 1.0f;
    int attackLength = 1;
    double crushPhase = 1.0;
    bool crushing = false;
    float heldLeft = 0.0f, heldRight = 0.0f;
};
