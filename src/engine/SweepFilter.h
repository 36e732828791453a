#pragma once

#include "EngineTiming.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// A one-pole low-pass or high-pass pair whose cutoff sweeps with an envelope: the
// low-pass closes from 20 kHz towards 300 Hz, the high-pass opens from 20 Hz towards
// 2 kHz, as the envelope follows a progress from 0 to 1 through a 6 ms smoother.
//
// The amount glides through nothing on its way from one side to the other, yet
// neither side is quite transparent there (the high-pass still takes out what lies
// below 20 Hz, and its lag with it). So the side that takes over starts from its
// input, and the side it takes over from, or a filter switched off, fades out over
// the shortest crossfade at rest, instead of stepping.
class SweepFilter
{
public:
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        envelopeCoeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.006));
        lowAtRest = smoothingFor (lowPassOpen);
        highAtRest = smoothingFor (highPassOpen);
        handOverLength = engineTiming::shortestFadeLength (sampleRate);
        tabulateSmoothing();
        sweptEnvelope = noEnvelope;
    }

    void reset() noexcept
    {
        envelope = 0.0;
        low = {};
        high = {};
        side = Side::fromSilence;
        handOverLeft = 0;
    }

    void restartEnvelope() noexcept { envelope = 0.0; }

    void follow (double progress) noexcept { envelope += (progress - envelope) * envelopeCoeff; }

    // Whether the memories have rung out.
    bool isQuiet() const noexcept { return low.level() + high.level() <= 1.0e-6f; }

    // Whether anything of the filter is heard: a side it filters through, or one it
    // has left, or was switched off from, still fading out.
    bool isSounding() const noexcept { return side == Side::low || side == Side::high || handOverLeft > 0; }

    // The filter is off, and nothing of it is heard any more.
    void disengage() noexcept
    {
        side = Side::off;
        handOverLeft = 0;
    }

    // Negative amounts low-pass, positive ones high-pass, and 0 passes the input on
    // once a side left behind has faded out.
    void apply (float& left, float& right, float amount) noexcept
    {
        const auto newSide = amount < 0.0f ? Side::low : amount > 0.0f ? Side::high : Side::off;
        if (newSide != side)
            takeOver (newSide, left, right);

        const float inLeft = left, inRight = right;
        if (side != Side::off)
        {
            const float smoothing = sweptSmoothing (amount);
            if (side == Side::low)
                low.lowPass (left, right, smoothing);
            else
                high.highPass (left, right, smoothing);
        }

        if (handOverLeft > 0)
            fadeOutLeftSide (inLeft, inRight, left, right);
    }

private:
    enum class Side
    {
        fromSilence, // reset: its memories hold the silence it starts from
        off,
        low,
        high
    };

    struct Memory
    {
        float left = 0.0f, right = 0.0f;

        void lowPass (float& sampleLeft, float& sampleRight, float smoothing) noexcept
        {
            left += (sampleLeft - left) * smoothing;
            right += (sampleRight - right) * smoothing;
            sampleLeft = left;
            sampleRight = right;
        }

        void highPass (float& sampleLeft, float& sampleRight, float smoothing) noexcept
        {
            left += (sampleLeft - left) * smoothing;
            right += (sampleRight - right) * smoothing;
            sampleLeft -= left;
            sampleRight -= right;
        }

        float level() const noexcept { return std::abs (left) + std::abs (right); }
    };

    static constexpr double lowPassOpen = 20000.0;
    static constexpr double highPassOpen = 20.0;
    static inline const double lowPassLogRange = std::log (0.015);
    static inline const double highPassLogRange = std::log (100.0);

    float smoothingFor (double cutoff) const noexcept
    {
        return (float) (1.0 - std::exp (-2.0 * std::numbers::pi * cutoff / sampleRate));
    }

    // The low-pass closes to 0.015 of its open cutoff, the high-pass opens to 100
    // times its own: the cutoff's logarithm moves in a straight line with the swept
    // part, and the smoothing is read from a table over that logarithm. Between
    // voices, and where the envelope has settled, the smoothing read last is kept.
    float sweptSmoothing (float amount) noexcept
    {
        if (juce::exactlyEqual (amount, sweptAmount) && juce::exactlyEqual (envelope, sweptEnvelope))
            return sweptCoefficient;

        const double filter = amount;
        const double logCutoff = filter < 0.0 ? logLowPassOpen - filter * envelope * lowPassLogRange
                                              : logHighPassOpen + filter * envelope * highPassLogRange;
        sweptAmount = amount;
        sweptEnvelope = envelope;
        sweptCoefficient = (float) tabulatedSmoothing (logCutoff);
        return sweptCoefficient;
    }

    // The smoothing and its slope at evenly spaced logarithms of the cutoff, from the
    // high-pass's open cutoff to the low-pass's. A cubic through the two nearest, with
    // their slopes, is within 1e-10 of the smoothing itself, so the float rounds to
    // the same value but for one sweep sample in thousands, and then by one step;
    // the two exponentials it stands in for cost twice as much.
    static constexpr int tableIntervals = 512;
    static inline const double logHighPassOpen = std::log (highPassOpen);
    static inline const double logLowPassOpen = std::log (lowPassOpen);
    static inline const double tableStep = (logLowPassOpen - logHighPassOpen) / tableIntervals;

    void tabulateSmoothing() noexcept
    {
        for (size_t i = 0; i <= (size_t) tableIntervals; ++i)
        {
            const double cutoff = std::exp (logHighPassOpen + (double) i * tableStep);
            const double remaining = std::exp (-2.0 * std::numbers::pi * cutoff / sampleRate);
            smoothingTable[i] = 1.0 - remaining;
            // The slope per table step: d(1 - e^(-kc))/d(log c) = k c e^(-kc).
            slopeTable[i] = 2.0 * std::numbers::pi * cutoff / sampleRate * remaining * tableStep;
        }
    }

    double tabulatedSmoothing (double logCutoff) const noexcept
    {
        const double position = (logCutoff - logHighPassOpen) / tableStep;
        const auto i = (size_t) std::clamp ((int) position, 0, tableIntervals - 1);
        const double t = position - (double) i, t2 = t * t, t3 = t2 * t;
        return (2.0 * t3 - 3.0 * t2 + 1.0) * smoothingTable[i] + (t3 - 2.0 * t2 + t) * slopeTable[i]
               + (3.0 * t2 - 2.0 * t3) * smoothingTable[i + 1] + (t3 - t2) * slopeTable[i + 1];
    }

    void takeOver (Side newSide, float left, float right) noexcept
    {
        if (side == Side::low || side == Side::high)
        {
            leftSide = side;
            handOverLeft = handOverLength;
        }

        // A low-pass that starts from its input passes it on; a high-pass does
        // when it starts from nothing.
        if (side != Side::fromSilence && newSide == Side::low)
            low = { left, right };
        if (side != Side::fromSilence && newSide == Side::high)
            high = {};
        side = newSide;
    }

    // Blends what the side left behind makes of the input, at rest, into the output.
    void fadeOutLeftSide (float inLeft, float inRight, float& left, float& right) noexcept
    {
        const float weight = (float) handOverLeft / (float) (handOverLength + 1);
        if (leftSide == Side::low)
            low.lowPass (inLeft, inRight, lowAtRest);
        else
            high.highPass (inLeft, inRight, highAtRest);
        left += (inLeft - left) * weight;
        right += (inRight - right) * weight;

        if (--handOverLeft == 0 && leftSide != side)
            (leftSide == Side::low ? low : high) = {};
    }

    double sampleRate = 48000.0;
    double envelopeCoeff = 0.0;
    double envelope = 0.0;
    float lowAtRest = 1.0f, highAtRest = 0.0f;
    int handOverLength = 144;
    Memory low, high;
    Side side = Side::fromSilence;
    Side leftSide = Side::off;
    int handOverLeft = 0;
    std::array<double, tableIntervals + 1> smoothingTable{}, slopeTable{};
    float sweptAmount = 0.0f;
    // The envelope never leaves 0 to 1, so this matches none before the first sweep.
    static constexpr double noEnvelope = -1.0;
    double sweptEnvelope = noEnvelope;
    float sweptCoefficient = 0.0f;
};
