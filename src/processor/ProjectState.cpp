#include "PlinketAudioProcessor.h"
#include "core/StoredXmlText.h"
#include "core/WindowScale.h"
#include "presets/PresetFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
float restoredScale (const juce::var& stored)
{
    const auto scale = (float) (double) stored;

    // A damaged project could carry "nan" or "inf"; the editor must still get a usable size.
    if (! std::isfinite (scale))
        return 1.0f;

    return juce::jlimit (windowScale::smallest, windowScale::largest, scale);
}

// The text the framework would parse: the length field's count of bytes
// after the header, never more than the blob holds.
bool holdsSafeText (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    if (sizeInBytes <= headerSize)
        return true;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    return isSafeStoredXmlText (static_cast<const char*> (data) + headerSize,
                                juce::jmin (sizeInBytes - headerSize, length));
}

// A project written before the parameter existed leaves it as it is; a child
// without a value, or with "nan" from a damaged project, means the default.
double restoredValue (const juce::RangedAudioParameter& parameter, const juce::ValueTree& child)
{
    if (! child.isValid())
        return parameter.convertFrom0to1 (parameter.getValue());

    const auto value = (double) child.getProperty ("value", std::numeric_limits<double>::quiet_NaN());
    if (std::isnan (value))
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    return value;
}
} // namespace

juce::ValueTree PlinketAudioProcessor::liveTreeFrom (const juce::ValueTree& restored) const
{
    // Left alone, the framework would reset a parameter the project does not
    // name to its default and keep a child without a value unsaved; and with a
    // damaged project that names a parameter twice, or gives it two values, it
    // would play one value and save another. The live tree gets exactly one
    // child per parameter, holding one number, in the order a fresh state has.
    juce::ValueTree live (stateTreeType);

    for (int i = 0; i < restored.getNumProperties(); ++i)
        if (const auto name = restored.getPropertyName (i); ! live.hasProperty (name))
            live.setProperty (name, restored.getProperty (name), nullptr);

    std::vector<const juce::RangedAudioParameter*> parameters;
    for (const auto* parameter : getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            parameters.push_back (ranged);
    std::sort (parameters.begin(), parameters.end(),
               [] (const auto* a, const auto* b) { return a->getParameterID() < b->getParameterID(); });

    for (const auto* parameter : parameters)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", parameter->getParameterID(), nullptr);
        child.setProperty (
            "value", restoredValue (*parameter, restored.getChildWithProperty ("id", parameter->getParameterID())),
            nullptr);
        live.appendChild (child, nullptr);
    }

    return live;
}

void PlinketAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const std::scoped_lock lock (liveStateLock);
        state = valueTreeState.copyState();
    }

    state.setProperty ("presetName", presets.getPresetName(), nullptr);
    state.setProperty ("presetIsFactory", presets.isFactoryPreset(), nullptr);
    state.setProperty ("uiScale", (double) uiScale.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PlinketAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! holdsSafeText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateTreeType.toString()))
        return;

    auto restored = liveTreeFrom (juce::ValueTree::fromXml (*xml));

    // Read before the tree goes live: from then on the message thread may write it.
    auto name = restored.getProperty ("presetName", "Init").toString();
    if (name.isEmpty())
        name = "Init";
    const bool isFactory = restored.getProperty ("presetIsFactory", true);
    const auto scale = restoredScale (restored.getProperty ("uiScale", 1.0));

    {
        const std::scoped_lock lock (liveStateLock);
        valueTreeState.replaceState (restored);
    }

    presets.setPresetIdentity (name, isFactory);
    uiScale.store (scale);
    rebuildPresetBaselineLater (name);
}

// A restore may come on any thread, and the baseline belongs to the message thread.
void PlinketAudioProcessor::rebuildPresetBaselineLater (const juce::String& presetName)
{
    postedCalls.post ([this, presetName] { presets.rebuildBaseline (presetName); });
}
