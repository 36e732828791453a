#pragma once

#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace plinket::bench
{
constexpr double sampleRate = 48000.0;

// Four bars of kick, hats and a bass line at 120 BPM: continuous material with
// transients, so click scans and repeats have something real to chew on.
std::vector<float> makeMusicalLoop (int numSamples, double rate = sampleRate);

using plinket::test::setParameter;

// A named setting of the plug-in to measure, optionally moved by automation as the
// audio plays (called before each block with the seconds played so far).
struct Scenario
{
    juce::String name;
    std::function<void (PlinketAudioProcessor&)> apply;
    std::function<void (PlinketAudioProcessor&, double seconds)> automate = {};
};

std::vector<Scenario> scenarios();

// Whether a repeat or a step effect started in a block, from the editor's flash
// level before and after it.
bool triggeredInBlock (float flashBefore, float flashAfter, int blockSize, double rate);

// Feeds the loop block by block through a processor while the transport plays.
class BlockFeeder
{
public:
    BlockFeeder (juce::AudioProcessor& processorToFeed, int blockSize, double rate = sampleRate);

    void processNextBlock();
    juce::AudioProcessor& processor;
    plinket::test::FakePlayHead transport;

private:
    double rate;
    std::vector<float> loop;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t position = 0;
};
} // namespace plinket::bench
