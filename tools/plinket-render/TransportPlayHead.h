#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The host's transport as a DAW reports it during a bounce: a fixed tempo in
// 4/4, and a position in samples and beats that advances block by block while
// playing and stays put while stopped.
class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    TransportPlayHead (double bpm, double sampleRate, bool playing);

    void advance (int numSamples);
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double bpm;
    double sampleRate;
    bool playing;
    juce::int64 samplePosition = 0;
};
