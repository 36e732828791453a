/*
 * Reads the hosted plug-in's current rate and pattern and turns them into sample positions for
 * vertical grid lines, plus a text description for the picture. Step lines follow the host tempo
 * when the transport plays and the rate is not FREE; otherwise they use the free-running step
 * length. Beat and bar lines are added only while the transport plays. Each kind is appended in
 * turn, so the vector holds all step lines, then beats, then bars, and the same position can
 * appear more than once.
 */
#include "StepGrid.h"

#include "HostedPlinket.h"
#include "engine/EngineChoices.h"

#include <cmath>

namespace
{
constexpr double beatsPerBar = beatsOf (SliceLength::bar);

template <typename Choice>
Choice currentChoice (HostedPlinket& plugin, ParameterKey key)
{
    // The parameter's current value in units, rounded to the nearest integer, is taken as the
    // choice index.
    return choiceFromIndex<Choice> (juce::roundToInt (plugin.getParameter (parameterID (key)).getCurrentUnits()));
}

juce::String choiceText (ParameterKey key, int index)
{
    return toJuceString (parameterRow (key).choices[(size_t) index]);
}

void addLines (std::vector<GridLine>& lines, double spacing, int length, GridLine::Kind kind)
{
    // Lines start at sample 0 and stop before length, so spacing 12000 over 48000 samples gives 0,
    // 12000, 24000 and 36000. The spacing must be positive for the loop to end.
    for (int index = 0; index * spacing < length; ++index)
        lines.push_back ({ index * spacing, kind });
}
} // namespace

StepGrid makeStepGrid (HostedPlinket& plugin, int length, double sampleRate, const HostSettings& host)
{
    const auto rate = currentChoice<StepRate> (plugin, ParameterKey::rate);
    const auto pattern = currentChoice<TriggerPattern> (plugin, ParameterKey::pattern);
    const bool triplets = pattern == TriggerPattern::triplet;
    const bool freeRate = rate == StepRate::free;
    const double stepBeats = stepBeatsOf (rate, pattern);
    const auto rateText = choiceText (ParameterKey::rate, indexOf (rate));

    StepGrid grid;
    grid.description = freeRate
                           ? rateText + " (" + juce::String (juce::roundToInt (freeStepSeconds * 1000.0)) + " ms) steps"
                           : rateText + (triplets ? " triplet" : "") + " steps";

    // The ", free-running" suffix is left off for FREE, whose description already gives its fixed
    // length in milliseconds.
    if (! host.transportPlaying || freeRate)
    {
        addLines (grid.lines, freeRunningStepSeconds (rate, pattern) * sampleRate, length, GridLine::Kind::step);
        if (! freeRate)
            grid.description += ", free-running";
    }
    else
        addLines (grid.lines, stepBeats * 60.0 / host.bpm * sampleRate, length, GridLine::Kind::step);

    if (host.transportPlaying)
    {
        // At 120 BPM and 48000 Hz, one beat is 0.5 s, which is 24000 samples; a bar is beatsPerBar
        // of these.
        const double beatSamples = 60.0 / host.bpm * sampleRate;
        addLines (grid.lines, beatSamples, length, GridLine::Kind::beat);
        addLines (grid.lines, beatSamples * beatsPerBar, length, GridLine::Kind::bar);
        grid.description += ", beats and bars";
    }

    return grid;
}
