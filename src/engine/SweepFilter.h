#pragma once

#include <cmath>
#include <numbers>

// A one-pole low-pass or high-pass pair whose cutoff sweeps with an envelope: the
// low-pass closes from 20 kHz towards 300 Hz, the high-pass opens from 20 Hz towards
// 2 kHz, as the envelope follows a progress from 0 to 1 through a 6 ms smoother.
class SweepFilter
{
public:
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        envelopeCoeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.006));
    }

    void reset() noexcept
    {
        envelope = 0.0;
        lowLeft = lowRight = highLeft = highRight = 0.0f;
    }

    void restartEnvelope() noexcept { envelope = 0.0; }

    void follow (double progress) noexcept { envelope += (progress - envelope) * envelopeCoeff; }

    // Whether the memories have rung out.
    bool isQuiet() const noexcept
    {
        return std::abs (lowLeft) + std::abs (lowRight) + std::abs (highLeft) + std::abs (highRight) <= 1.0e-6f;
    }

    // Negative amounts low-pass, positive ones high-pass.
    void apply (float& left, float& right, float amount) noexcept
    {
        const double filter = amount;
        const double cutoff =
            filter < 0.0 ? 20000.0 * std::pow (0.015, -filter * envelope) : 20.0 * std::pow (100.0, filter * envelope);
        const auto smoothing = (float) (1.0 - std::exp (-2.0 * std::numbers::pi * cutoff / sampleRate));

        if (filter < 0.0)
        {
            lowLeft += (left - lowLeft) * smoothing;
            lowRight += (right - lowRight) * smoothing;
            left = lowLeft;
            right = lowRight;
        }
        else
        {
            highLeft += (left - highLeft) * smoothing;
            highRight += (right - highRight) * smoothing;
            left -= highLeft;
            right -= highRight;
        }
    }

private:
    double sampleRate = 48000.0;
    double envelopeCoeff = 0.0;
    double envelope = 0.0;
    float lowLeft = 0.0f, lowRight = 0.0f;
    float highLeft = 0.0f, highRight = 0.0f;
};
