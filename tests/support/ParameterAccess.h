#pragma once

#include "core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>

// A key prints as its parameter's ID, so that a failure names the parameter as
// projects and presets write it.
inline std::ostream& operator<< (std::ostream& stream, ParameterKey key)
{
    return stream << parameterRow (key).id;
}

namespace plinket::test
{
// Sets a parameter in its own units (a choice's index, a whole number, 0 or 1
// for a toggle), the way a host does: normalised, notifying. Any processor will
// do, the built bundle's as well as the linked one's.
inline void setParameter (juce::AudioProcessor& processor, ParameterKey key, float value)
{
    const auto id = parameterID (key);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// A parameter's value in its own units, as the plug-in's processor reads it.
// A template, so that tests of the built bundles can include this file without
// the processor's header.
template <typename PlinketProcessor>
float parameterValue (const PlinketProcessor& processor, ParameterKey key)
{
    return processor.getParameterState().getRawParameterValue (parameterID (key))->load();
}

// The name a host shows for the parameter.
inline juce::String hostNameOf (ParameterKey key)
{
    return toJuceString (parameterRow (key).name);
}
} // namespace plinket::test
