#pragma once

#include "Shaping.h"

#include <algorithm>
#include <cmath>

// The punch and the crush of a voice's repeats. Punch shortens the fade-in and
// starts every repeat under a boost that decays with an 8 ms time constant; crush
// holds a sample for a while and quantises it.
class RepeatShaper
{
public:
    void startVoice() noexcept { crushPhase = 1.0; }
    void startRepeat() noexcept { punchEnvelope = 1.0f; }

    // The repeat's fade in and out, punched, for a fade of `repeatFade` samples.
    float punched (float attackPosition, float remaining, int repeatFade, const Shaping& shaping) noexcept
    {
        const float fadeOut = std::min (remaining / (float) repeatFade, 1.0f);
        const float fadeIn = std::min (attackPosition / (float) std::min (repeatFade, shaping.punchAttack), 1.0f);
        boost = 1.0f + punchEnvelope * shaping.punchAmount;
        const float env = std::min (fadeOut, fadeIn) * boost;
        punchEnvelope *= shaping.punchDecay;
        return env;
    }

    // The boost of the latest punched sample, 1 while punch is off.
    float latestBoost() const noexcept { return boost; }
    void noBoost() noexcept { boost = 1.0f; }

    void crush (float& sL, float& sR, const Shaping& shaping) noexcept
    {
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

private:
    float punchEnvelope = 0.0f;
    float boost = 1.0f;
    double crushPhase = 1.0;
    float heldLeft = 0.0f, heldRight = 0.0f;
};
