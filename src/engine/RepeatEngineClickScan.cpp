#include "RepeatEngine.h"

#include "EngineMath.h"

#include <cmath>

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
