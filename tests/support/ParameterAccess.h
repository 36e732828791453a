#pragma once

#include "processor/PlinketAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace plinket::test
{
// Sets a parameter by its ID, in its own units (a choice's index, a whole
// number, 0 or 1 for a toggle), the way a host does: normalised, notifying.
inline void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// A parameter's value in its own units, as the processor reads it.
inline float parameterValue (const PlinketAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterState().getRawParameterValue (id)->load();
}
} // namespace plinket::test
