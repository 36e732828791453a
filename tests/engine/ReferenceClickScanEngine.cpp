// A second engine for the click-scan comparison: the product's engine sources,
// compiled here under another class name, with the straightforward click scan
// below in place of the product's. Every engine source file except the click
// scan's must be listed here.
#define RepeatEngine ReferenceClickScanEngine
#include "engine/RepeatEngine.cpp"
#include "engine/RepeatEngineRelease.cpp"
#include "engine/RepeatEngineShaping.cpp"
#include "engine/RepeatEngineStepEffects.cpp"
#include "engine/RepeatEngineTriggers.cpp"
#include "engine/RepeatEngineVoice.cpp"
#undef RepeatEngine

#include "DeclickRender.h"

namespace
{
// scanClicks increments through this pointer, so the reference engine may only process while
// renderWithReferenceScan has it set.
plinket::test::ReferenceScanCounts* currentCounts = nullptr;
} // namespace

// The straightforward scan reads every sample it needs when the repeat starts, so it
// keeps no table of levels and nothing the input overwrites later.
void ReferenceClickScanEngine::noteRecordedLevel (int, float, float) noexcept {}

void ReferenceClickScanEngine::holdBeforeOverwriting (int) noexcept {}

float ReferenceClickScanEngine::applyClickGain (float& sL, float& sR) noexcept
{
    // repeatPos is clamped into the table, so a position past the repeat's end reuses the last
    // gain. The gain is also returned to the caller.
    const float gain = clickGain[(size_t) juce::jlimit (0, repeatLength - 1, repeatPos)];
    sL *= gain;
    sR *= gain;
    return gain;
}

bool ReferenceClickScanEngine::scanClicks() noexcept
{
    const int n = repeatLength;
    // A repeat under 4 samples or longer than the capture is not scanned and keeps no gains here.
    if (n < 4 || n > captureLength)
        return false;

    float peak = 0.0f;
    float previousL = 0.0f, previousR = 0.0f;
    // For each repeat sample k the read position is k·rate, wrapped into the slice and mirrored
    // when reversed. Example: rate 1.5, slice 10, k = 8 gives 12, wrapped to 2, and reversed reads
    // readStart + 7. Each sample stores its larger channel jump from the one before, resets its
    // gain to 1 and updates the peak.
    for (int k = 0; k < n; ++k)
    {
        double x = k * rate;
        if (sliceLength > 0)
            x = std::fmod (x, (double) sliceLength);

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

    // A near-silent repeat counts no scan and reports no click.
    if (peak < 1.0e-5f)
        return false;

    ++currentCounts->scans;
    const float quietest = 0.01f * peak;
    // The mean window is at least 8 samples or 3 ms: 144 samples at 48 kHz.
    const int meanWindow = std::max (8, (int) (sampleRate * 0.003));
    // Starting a whole window before 0 lets a click at k = 1 pass the spacing test.
    int lastClick = -declickWindow;
    float sum = 0.0f;
    int count = 0;
    bool found = false;

    for (int k = 1; k < n; ++k)
    {
        // The running mean is floored at 1% of the peak, so a quiet stretch cannot make tiny jumps
        // look like clicks.
        const float average = std::max (count > 0 ? sum / (float) count : quietest, quietest);
        const float d = clickDiff[(size_t) k];

        // A click is a jump above 6 times the mean and 8% of the peak, at least declickWindow
        // samples after the last one. Example: peak 0.5 and mean 0.01 need a jump above 0.06.
        if (d > 6.0f * average && d > 0.08f * peak && k - lastClick >= declickWindow)
        {
            const int after = std::min (declickWindow, n - k);
            const int before = std::min (declickWindow, k);
            // A half-cosine dip has gain 0 at the click. After it, with a window of 4, gains are
            // 0, 0.146, 0.5 and 0.854. Before it, gains rise from about 0.095 at k − 1. std::min
            // keeps the deeper of overlapping dips.
            for (int j = 0; j < after; ++j)
                clickGain[(size_t) (k + j)] =
                    std::min (clickGain[(size_t) (k + j)],
                              (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * ((double) j / after))));
            for (int j = 1; j <= before; ++j)
                clickGain[(size_t) (k - j)] = std::min (
                    clickGain[(size_t) (k - j)],
                    (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * ((double) j / (before + 1)))));

            ++currentCounts->clicks;
            found = true;
            lastClick = k;
            // The mean restarts after a click, so the jump itself never raises the threshold for
            // the next one.
            sum = 0.0f;
            count = 0;
        }
        else
        {
            ++count;
            sum += d;
            if (count > meanWindow)
            {
                // Past the window, the sum loses one mean's worth and the count is held, giving a
                // leaky mean. Example: count 145 with a window of 144 scales the sum by 144/145.
                sum -= sum / (float) count;
                count = meanWindow;
            }
        }
    }

    return found;
}

namespace plinket::test
{
StereoRender renderWithReferenceScan (const DeclickRender& job, ReferenceScanCounts& counts)
{
    counts = {};
    // The counts are cleared and exposed only for this one render, then the pointer is reset to
    // null.
    currentCounts = &counts;
    ReferenceClickScanEngine engine;
    auto render = renderDeclick (engine, job);
    currentCounts = nullptr;
    return render;
}
} // namespace plinket::test
