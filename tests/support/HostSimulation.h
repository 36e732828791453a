#pragma once

#include "support/ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace plinket::test
{
// A host transport: tempo, beat position and playing flag, advanced per block
// the way a DAW advances it.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool hasPpq = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        if (hasPpq)
            info.setPpqPosition (ppq);
        return info;
    }

    void advance (int numSamples, double sampleRate)
    {
        if (playing)
            ppq += numSamples * bpm / (60.0 * sampleRate);
    }
};

// A signal whose every sample differs, so a wrong read position shows at once.
inline float uniqueSample (int channel, int index)
{
    return 0.5f * std::sin (0.0123f * (float) index + 1.7f * (float) channel) + 0.0001f * (float) (index % 997);
}

inline void fillUnique (juce::AudioBuffer<float>& buffer, int firstIndex)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, uniqueSample (channel, firstIndex + i));
}
} // namespace plinket::test

namespace plinket::test
{
inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace plinket::test
