#include "RepeatEngine.h"

#include "EngineMath.h"

#include <cmath>

namespace
{
float raisedCosine (double phase) noexcept
{
    return (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * phase));
}
} // namespace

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
void RepeatEngine::applyWrapWindow (float& sL, float& sR, double x) const noexcept
{
    const bool tape = inTapeMode();
    if (! (rate > 1.0 || tape) || playLength <= 2 * baseFadeLength)
        return;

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
}

void RepeatEngine::applyClickGain (float& sL, float& sR) const noexcept
{
    const float gain = clickGain[(size_t) juce::jlimit (0, repeatLength - 1, repeatPos)];
    sL *= gain;
    sR *= gain;
}

// Finds jumps in the repeat that stand far out of the running mean of sample
// differences, and dips the gain to zero around each one.
bool RepeatEngine::scanClicks() noexcept
{
    const int length = repeatLength;
    if (length < 4 || length > captureLength)
        return false;

    const float peak = measureRepeatForClicks (length);
    if (peak < 1.0e-5f)
        return false;

    const float quietestMean = 0.01f * peak;
    const int meanWindow = std::max (8, (int) (sampleRate * 0.003));
    int lastClick = -declickWindow;
    float sum = 0.0f;
    int count = 0;
    bool found = false;

    for (int k = 1; k < length; ++k)
    {
        const float mean = std::max (count > 0 ? sum / (float) count : quietestMean, quietestMean);
        const float difference = clickDiff[(size_t) k];

        if (difference > 6.0f * mean && difference > 0.08f * peak && k - lastClick >= declickWindow)
        {
            dipAroundClick (k, length);
            found = true;
            lastClick = k;
            sum = 0.0f;
            count = 0;
        }
        else
        {
            ++count;
            sum += difference;
            if (count > meanWindow)
            {
                sum -= sum / (float) count;
                count = meanWindow;
            }
        }
    }

    return found;
}

// Fills the difference table for the repeat just set up, resets its gains to 1 and
// returns its peak. Reads the samples the repeat will play, without interpolation.
float RepeatEngine::measureRepeatForClicks (int length) noexcept
{
    float peak = 0.0f;
    float previousL = 0.0f, previousR = 0.0f;

    for (int k = 0; k < length; ++k)
    {
        double x = k * rate;
        if (sliceLength > 0)
            x = remainderWithin (x, sliceLength);

        const double position = voiceReversed ? readStart + sliceLength - 1 - x : readStart + x;
        const auto index = (size_t) juce::jlimit (0, captureLength - 1, (int) wrapIntoRing (position));
        const float sampleL = captureLeft[index];
        const float sampleR = captureRight[index];

        clickDiff[(size_t) k] =
            k == 0 ? 0.0f : std::max (std::abs (sampleL - previousL), std::abs (sampleR - previousR));
        clickGain[(size_t) k] = 1.0f;
        peak = std::max ({ peak, std::abs (sampleL), std::abs (sampleR) });
        previousL = sampleL;
        previousR = sampleR;
    }

    return peak;
}

void RepeatEngine::dipAroundClick (int click, int length) noexcept
{
    const int after = std::min (declickWindow, length - click);
    const int before = std::min (declickWindow, click);

    for (int j = 0; j < after; ++j)
    {
        auto& gain = clickGain[(size_t) (click + j)];
        gain = std::min (gain, raisedCosine ((double) j / after));
    }

    for (int j = 1; j <= before; ++j)
    {
        auto& gain = clickGain[(size_t) (click - j)];
        gain = std::min (gain, raisedCosine ((double) j / (before + 1)));
    }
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
    else if (! tailActive)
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
