#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plinket::test
{
// Sets a parameter by its ID, in its own units (a choice's index, a whole
// number, 0 or 1 for a toggle), the way a host does: normalised, notifying.
// Any processor will do, the built bundle's as well as the linked one's.
inline void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// A parameter's value in its own units, as the plug-in's processor reads it.
// A template, so that tests of the built bundles can include this file without
// the processor's header.
template <typename PlinketProcessor>
float parameterValue (const PlinketProcessor& processor, const juce::String& id)
{
    return processor.getParameterState().getRawParameterValue (id)->load();
}
} // namespace plinket::test
