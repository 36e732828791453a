/*
 * Reports a fixed-tempo 4/4 transport to the hosted plug-in. Every value is derived from one
 * sample counter, which advance moves only while playing, and getPosition recomputes seconds,
 * beats and bar from that counter on each call.
 */
#include "TransportPlayHead.h"

namespace
{
constexpr double beatsPerBar = 4.0;
} // namespace

TransportPlayHead::TransportPlayHead (double tempo, double rate, bool isPlaying) :
    bpm (tempo),
    sampleRate (rate),
    playing (isPlaying)
{
}

void TransportPlayHead::advance (int numSamples)
{
    if (playing)
        samplePosition += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    const double seconds = (double) samplePosition / sampleRate;
    const double ppq = seconds * bpm / 60.0;
    // At 120 BPM and 48000 Hz, sample 96000 is 2 s and 4 beats, which gives bar 1, starting at
    // beat 4.
    const auto bar = (juce::int64) std::floor (ppq / beatsPerBar);

    PositionInfo position;
    position.setBpm (bpm);
    position.setTimeSignature (TimeSignature{ 4, 4 });
    position.setTimeInSamples (samplePosition);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (ppq);
    position.setPpqPositionOfLastBarStart ((double) bar * beatsPerBar);
    position.setBarCount (bar);
    position.setIsPlaying (playing);
    return position;
}
