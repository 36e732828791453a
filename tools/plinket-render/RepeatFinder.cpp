#include "RepeatFinder.h"

#include "HostedPlinket.h"

#include <cmath>
#include <optional>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float probeAmplitude = 0.4f;

// Longer than the ten seconds of input the plug-in keeps, so no replay can
// reach back a whole turn of the probe.
constexpr double probePeriodSeconds = 12.0;

// Below this share of the probe's level (deep in a fade) the angle is too noisy to follow.
constexpr float minimumLevel = 0.1f;

// Float rounding of each channel, as a share of the probe's level.
constexpr double channelRounding = 1.2e-7;

// Every change of playback that is not a jump (pitch glides, tape stops)
// stays far below this many samples of surprise per sample.
constexpr double slowestBreak = 0.5;
constexpr double driftPerMissingSample = 0.05;
constexpr double velocitySmoothing = 0.1;

// Longer than the plug-in's longest crossfade, so one crossfade is one event.
constexpr double mergeSeconds = 0.012;
constexpr int settleSamples = 16;
constexpr double liveLagTolerance = 1.0;
constexpr double liveVelocityTolerance = 0.02;

struct DecodedSample
{
    double position = 0.0; // when it was recorded, in samples, modulo the period
    double noise = 0.0;    // expected error of the position, in samples
};

juce::AudioBuffer<float> makeProbe (int length, double period)
{
    juce::AudioBuffer<float> probe (2, length);
    for (int n = 0; n < length; ++n)
    {
        const double angle = twoPi * n / period;
        probe.setSample (0, n, probeAmplitude * (float) std::sin (angle));
        probe.setSample (1, n, probeAmplitude * (float) std::cos (angle));
    }

    return probe;
}

std::vector<std::optional<DecodedSample>> decode (const juce::AudioBuffer<float>& rendered, double period)
{
    std::vector<std::optional<DecodedSample>> decoded ((size_t) rendered.getNumSamples());

    for (int n = 0; n < rendered.getNumSamples(); ++n)
    {
        const double sine = rendered.getSample (0, n);
        const double cosine = rendered.getSample (1, n);
        const double level = std::hypot (sine, cosine);

        if (level < minimumLevel * probeAmplitude)
            continue;

        const double turn = std::atan2 (sine, cosine) / twoPi;
        decoded[(size_t) n] = DecodedSample{ (turn - std::floor (turn)) * period,
                                             period / twoPi * channelRounding * probeAmplitude / level };
    }

    return decoded;
}

double wrapped (double difference, double period)
{
    return difference - period * std::round (difference / period);
}

// Samples where the recording time stops following on smoothly from the samples before.
std::vector<juce::int64> findBreaks (const std::vector<std::optional<DecodedSample>>& decoded, double period)
{
    std::vector<juce::int64> breaks;
    std::optional<double> velocity;
    double lastPosition = 0.0;
    juce::int64 lastIndex = -1;

    for (size_t n = 0; n < decoded.size(); ++n)
    {
        if (! decoded[n].has_value())
            continue;

        const auto [position, noise] = *decoded[n];
        const auto gap = (double) ((juce::int64) n - lastIndex);

        if (lastIndex >= 0)
        {
            const double step = wrapped (position - lastPosition, period) / gap;

            if (! velocity.has_value())
                velocity = step;
            else if (std::abs (step - *velocity) * gap
                     > slowestBreak + 6.0 * noise + driftPerMissingSample * (gap - 1.0))
            {
                breaks.push_back ((juce::int64) n);
                velocity.reset();
            }
            else
                *velocity += (step - *velocity) * velocitySmoothing;
        }

        lastPosition = position;
        lastIndex = (juce::int64) n;
    }

    return breaks;
}

// After a break, is the output back to the live input (no delay, normal speed)?
std::optional<bool> settlesOnLiveInput (const std::vector<std::optional<DecodedSample>>& decoded, juce::int64 from,
                                        double period)
{
    for (auto n = (size_t) from; n + settleSamples < decoded.size(); ++n)
    {
        const auto& now = decoded[n];
        const auto& later = decoded[n + settleSamples];

        if (! now.has_value() || ! later.has_value())
            continue;

        const double lag = wrapped ((double) n - now->position, period);
        const double velocity = wrapped (later->position - now->position, period) / settleSamples;
        return std::abs (lag) < liveLagTolerance && std::abs (velocity - 1.0) < liveVelocityTolerance;
    }

    return std::nullopt;
}

std::vector<juce::int64> repeatStartsAmong (const std::vector<juce::int64>& breaks,
                                            const std::vector<std::optional<DecodedSample>>& decoded, double period,
                                            juce::int64 mergeSamples)
{
    std::vector<juce::int64> starts;

    for (size_t first = 0; first < breaks.size();)
    {
        size_t last = first;
        while (last + 1 < breaks.size() && breaks[last + 1] - breaks[last] <= mergeSamples)
            ++last;

        if (settlesOnLiveInput (decoded, breaks[last] + 1, period) == false)
            starts.push_back (breaks[first]);

        first = last + 1;
    }

    return starts;
}

void neutraliseToneControls (HostedPlinket& probe)
{
    using enum ParameterKey;
    for (const auto& [key, neutral] :
         { std::pair{ crush, 0.0f }, std::pair{ filter, 0.0f }, std::pair{ mix, 1.0f }, std::pair{ gain, 0.0f } })
        if (auto* parameter = probe.findParameter (parameterID (key)))
            parameter->setUnits (neutral);
}
} // namespace

std::vector<juce::int64> findRepeatStarts (const HostedPlinket& configured, int length, double sampleRate,
                                           const HostSettings& host, const std::function<void (double)>& reportProgress)
{
    HostedPlinket probe (configured.getBundle(), configured.getFormat());
    probe.copyValuesFrom (configured);
    neutraliseToneControls (probe);

    const double period = std::ceil (probePeriodSeconds * sampleRate);
    const auto rendered =
        renderThrough (probe.getInstance(), makeProbe (length, period), sampleRate, host, reportProgress);
    const auto decoded = decode (rendered, period);

    return repeatStartsAmong (findBreaks (decoded, period), decoded, period,
                              (juce::int64) std::ceil (mergeSeconds * sampleRate));
}
