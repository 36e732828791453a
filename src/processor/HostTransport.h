#pragma once

#include "engine/Tempo.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The host's tempo, beat position and playing flag for each block. A VST3
// host tells them with every block. An LV2 host sends them only when its
// transport starts, stops, jumps or changes tempo, and the framework's LV2
// wrapper (as patched in patches/juce) runs the position on in between. Where a
// play head tells nothing for a block, the position last told runs on here by
// itself until the host tells a new one.
class HostTransport
{
public:
    struct Position
    {
        double bpm = tempo::assumed;
        double ppq = 0.0;
        bool isPlaying = false;
    };

    // A new stream: nothing told yet.
    void reset() noexcept;

    // Where the transport is at the start of a block of numSamples. A tempo
    // the host leaves out, or tells as no number, is the last good one.
    Position forBlock (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

private:
    Position next;
    bool told = false;
};
