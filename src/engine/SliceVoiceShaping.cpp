#include "SliceVoice.h"

#include "EngineMath.h"

#include <cmath>

// Punch shortens the fade-in and starts every repeat under a boost that decays
// with an 8 ms time constant.
float SliceVoice::punchedEnvelope (float attackPosition, float remaining) noexcept
{
    const float fadeOut = std::min (remaining / (float) repeatFade, 1.0f);
    const float fadeIn = std::min (attackPosition / (float) std::min (repeatFade, shaping.punchAttack), 1.0f);
    const float env = std::min (fadeOut, fadeIn) * (1.0f + punchEnvelope * shaping.punchAmount);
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

// A repeat that reads faster than real time wraps inside its slice; these windows
// close the slice end and reopen its start after each wrap, so the jump is not heard.
float SliceVoice::applyWrapWindow (float& sL, float& sR, double x) const noexcept
{
    const bool tape = inTapeMode();
    if (! (rate > 1.0 || tape) || playLength <= 2 * shaping.baseFadeLength)
        return 1.0f;

    const double window = shaping.baseFadeLength;
    const double toSliceEnd = playLength - x;
    const bool wrapped = tape ? tapePos >= playLength : repeatPos * rate >= playLength;

    float gain = 1.0f;
    if (toSliceEnd < window)
        gain = raisedCosine (toSliceEnd / window);
    else if (x < window && wrapped)
        gain = raisedCosine (x / window);

    sL *= gain;
    sR *= gain;
    return gain;
}
