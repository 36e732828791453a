/*
 * Bounces audio through a hosted plug-in offline. matchBusesTo fixes one input bus and one output
 * bus to the input's channel count. renderThrough then installs a TransportPlayHead, prepares the
 * plug-in and processes a copy of the input in place, block by block. Afterwards it releases the
 * plug-in and detaches the play head.
 */
#include "OfflineRender.h"

#include "RenderError.h"
#include "TransportPlayHead.h"

namespace
{
void matchBusesTo (juce::AudioPluginInstance& plugin, int numChannels)
{
    // The count becomes JUCE's standard set for it (1 is mono, 2 is stereo); a layout the plug-in
    // refuses stops the render with a RenderError.
    const auto channels = juce::AudioChannelSet::canonicalChannelSet (numChannels);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! plugin.setBusesLayout (layout))
        throw RenderError ("the plug-in does not accept " + juce::String (numChannels) + "-channel audio");
}
} // namespace

juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                        double sampleRate, const HostSettings& host,
                                        const std::function<void (double)>& reportProgress)
{
    matchBusesTo (plugin, input.getNumChannels());

    TransportPlayHead playHead (host.bpm, sampleRate, host.transportPlaying);
    plugin.setPlayHead (&playHead);
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (sampleRate, host.blockSize);

    // The output starts as a copy of the input, and each block below aliases its samples, so
    // processBlock overwrites the output in place.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    const int length = output.getNumSamples();

    for (int start = 0; start < length; start += host.blockSize)
    {
        // The last block may be short: 1000 samples with a block size of 512 give blocks of 512
        // and 488.
        const int count = std::min (host.blockSize, length - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, count);

        plugin.processBlock (block, midi);
        midi.clear();
        playHead.advance (count);
        reportProgress ((double) (start + count) / (double) length);
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return output;
}
