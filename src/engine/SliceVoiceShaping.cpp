#include "SliceVoice.h"

#include "EngineMath.h"

#include <cmath>

// Punch shortens the fade-in and starts every repeat under a boost that decays
// with an 8 ms time constant.
float SliceVoice::punchedEnvelope (float attackPosition, float remaining) noexcept
{
    const float fadeOut = std::min (remaining / (float) repeatFade, 1.0f);
    const float fadeIn = std::min (attackPosition / (float) std::min (repeatFade, shaping.punchAttack), 1.0f);
    punchBoost = 1.0f + punchEnvelope * shaping.punchAmount;
    const float env = std::min (fadeOut, fadeIn) * punchBoost;
    punchEnvelope *= shaping.punchDecay;
    return env;
}

// Positive fade swells the repeats towards full level over the voice; negative fade
// lets them die away.
float SliceVoice::fadeAcrossVoice() const noexcept
{
    if (voiceLength <= 0)
        return 1.0f;

    const float progress = juce::jlimit (0.0f, 1.0f, (float) voiceElapsed / (float) voiceLength);
    const float depth = std::abs (settings.fade);
    const float shape = settings.fade < 0.0f ? (1.0f - progress) * (1.0f - progress) : progress * progress;
    return shape * depth + (1.0f - depth);
}

void SliceVoice::crush (float& sL, float& sR) noexcept
{
    crushPhase += shaping.crushStep;
    if (crushPhase >= 1.0)
    {
        crushPhase -= 1.0;
        crushHeldLeft = std::round (sL * shaping.crushLevels) / shaping.crushLevels;
        crushHeldRight = std::round (sR * shaping.crushLevels) / shaping.crushLevels;
    }

    sL = crushHeldLeft;
    sR = crushHeldRight;
}

// A repeat that reads past its slice's end wraps inside the slice: faster than real
// time, as a tape, or a repeat longer than its slice (a remainder added to the last
// one, a shorter slice replayed). These windows close the slice end and reopen its
// start after each wrap, so the jump is not heard.
float SliceVoice::applyWrapWindow (float& sL, float& sR, double x) const noexcept
{
    if (! wrapsItsSlice())
        return 1.0f;

    const bool wrapped = inTapeMode() ? tapePos >= playLength : repeatPos * rate >= playLength;
    const float gain = wrapWindow (x, playLength, wrapWindowLength(), wrapped);
    sL *= gain;
    sR *= gain;
    return gain;
}
