#include "StepGrid.h"

#include "HostedPlinket.h"

#include <cmath>

namespace
{
constexpr double beatsPerBar = 4.0;
constexpr double freeRunningBpm = 120.0;
constexpr double freeRateSeconds = 0.125;
constexpr double tripletFactor = 2.0 / 3.0;

juce::String currentChoice (HostedPlinket& plugin, const juce::String& parameterID)
{
    if (auto* parameter = plugin.findParameter (parameterID))
        return parameter->getChoices()[juce::roundToInt (parameter->getCurrentUnits())];

    return {};
}

// A rate named "1/N" is a 1/N note: 4/N beats.
double stepBeatsOf (const juce::String& rate)
{
    const auto denominator = rate.fromFirstOccurrenceOf ("/", false, false).getIntValue();
    return denominator > 0 ? beatsPerBar / denominator : 0.5;
}

void addLines (std::vector<GridLine>& lines, double spacing, int length, GridLine::Kind kind)
{
    for (int index = 0; index * spacing < length; ++index)
        lines.push_back ({ index * spacing, kind });
}
} // namespace

StepGrid makeStepGrid (HostedPlinket& plugin, int length, double sampleRate, const HostSettings& host)
{
    const auto rate = currentChoice (plugin, "pk_rate");
    const bool triplets = currentChoice (plugin, "pk_pattern") == "TRIPLET";
    const bool freeRate = rate == "FREE";
    const double stepBeats = stepBeatsOf (rate) * (triplets ? tripletFactor : 1.0);

    StepGrid grid;
    grid.description = freeRate ? "FREE (125 ms) steps" : rate + (triplets ? " triplet" : "") + " steps";

    if (! host.transportPlaying || freeRate)
    {
        const double stepSeconds = freeRate ? freeRateSeconds : stepBeats * 60.0 / freeRunningBpm;
        addLines (grid.lines, stepSeconds * sampleRate, length, GridLine::Kind::step);
        if (! freeRate)
            grid.description += ", free-running";
    }
    else
        addLines (grid.lines, stepBeats * 60.0 / host.bpm * sampleRate, length, GridLine::Kind::step);

    if (host.transportPlaying)
    {
        const double beatSamples = 60.0 / host.bpm * sampleRate;
        addLines (grid.lines, beatSamples, length, GridLine::Kind::beat);
        addLines (grid.lines, beatSamples * beatsPerBar, length, GridLine::Kind::bar);
        grid.description += ", beats and bars";
    }

    return grid;
}
