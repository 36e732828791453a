#include "RepeatEngine.h"

#include "EngineMath.h"

#include <cmath>

// Punch shortens the fade-in and starts every repeat under a boost that decays
// with an 8 ms time constant.
float RepeatEngine::punchedEnvelope (float attackPosition, float remaining) noexcept
{
    const float fadeOut = std::min (remaining / (float) repeatFade, 1.0f);
    const float fadeIn = std::min (attackPosition / (float) std::min (repeatFade, punchAttack), 1.0f);
    const float env = std::min (fadeOut, fadeIn) * (1.0f + punchEnvelope * punchAmount);
    punchEnvelope *= punchDecay;
    return env;
}

// Positive fade swells the repeats towards full level over the voice; negative fade
// lets them die away.
float RepeatEngine::fadeAcrossVoice() const noexcept
{
    if (voiceLength <= 0)
        return 1.0f;

    const float progress = juce::jlimit (0.0f, 1.0f, (float) voiceElapsed / (float) voiceLength);
    const float depth = std::abs (settings.fade);
    const float shape = settings.fade < 0.0f ? (1.0f - progress) * (1.0f - progress) : progress * progress;
    return shape * depth + (1.0f - depth);
}

void RepeatEngine::crush (float& sL, float& sR) noexcept
{
    crushPhase += crushStep;
    if (crushPhase >= 1.0)
    {
        crushPhase -= 1.0;
        crushHeldLeft = std::round (sL * crushLevels) / crushLevels;
        crushHeldRight = std::round (sR * crushLevels) / crushLevels;
    }

    sL = crushHeldLeft;
    sR = crushHeldRight;
}

// A repeat that reads faster than real time wraps inside its slice; these windows
// close the slice end and reopen its start after each wrap, so the jump is not heard.
float RepeatEngine::applyWrapWindow (float& sL, float& sR, double x) const noexcept
{
    const bool tape = inTapeMode();
    if (! (rate > 1.0 || tape) || playLength <= 2 * baseFadeLength)
        return 1.0f;

    const double window = baseFadeLength;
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

// Over a voice the low-pass closes from 20 kHz towards 300 Hz, or the high-pass opens
// from 20 Hz towards 2 kHz, following the voice's progress through a 6 ms smoother.
void RepeatEngine::applyFilterSweep (float& wetL, float& wetR) noexcept
{
    if (voiceActive && voiceLength > 0)
    {
        const double progress = juce::jlimit (0.0, 1.0, (double) voiceElapsed / voiceLength);
        filterEnv += (progress - filterEnv) * filterCoeff;
    }
    else if (! tailActive && releasedPlaying == 0)
    {
        // Nothing plays: let the memories ring out, then stop spending the exponentials.
        if (std::abs (lowLeft) + std::abs (lowRight) + std::abs (highLeft) + std::abs (highRight) <= 1.0e-6f)
            return;
    }

    sweepPair (wetL, wetR, filterEnv, lowLeft, lowRight, highLeft, highRight);
}

void RepeatEngine::sweepPair (float& left, float& right, double envelope, float& lowL, float& lowR, float& highL,
                              float& highR) const noexcept
{
    const double filter = settings.filter;
    const double cutoff =
        filter < 0.0 ? 20000.0 * std::pow (0.015, -filter * envelope) : 20.0 * std::pow (100.0, filter * envelope);
    const auto smoothing = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * cutoff / sampleRate));

    if (filter < 0.0)
    {
        lowL += (left - lowL) * smoothing;
        lowR += (right - lowR) * smoothing;
        left = lowL;
        right = lowR;
    }
    else
    {
        highL += (left - highL) * smoothing;
        highR += (right - highR) * smoothing;
        left -= highL;
        right -= highR;
    }
}
