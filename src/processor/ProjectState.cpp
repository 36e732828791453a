#include "PlinketAudioProcessor.h"

namespace
{
constexpr float minimumScale = 0.6f;
constexpr float maximumScale = 1.3f;

float restoredScale (const juce::var& stored)
{
    const auto scale = (float) (double) stored;

    // A damaged project could carry "nan" or "inf"; the editor must still get a usable size.
    if (! std::isfinite (scale))
        return 1.0f;

    return juce::jlimit (minimumScale, maximumScale, scale);
}
} // namespace

void PlinketAudioProcessor::completeParameterChildren (juce::ValueTree& restored) const
{
    // Left alone, the framework would reset a parameter the project does not
    // name to its default and keep a child without a value unsaved. A project
    // written before a parameter existed must leave that parameter as it is.
    for (auto* parameter : getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        auto child = restored.getChildWithProperty ("id", ranged->getParameterID());
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", ranged->getParameterID(), nullptr);
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
            restored.appendChild (child, nullptr);
        }
        else if (! child.hasProperty ("value"))
        {
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        }
    }
}

void PlinketAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const std::scoped_lock lock (liveStateLock);
        state = valueTreeState.copyState();
    }

    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("presetIsFactory", getPresetIsFactory(), nullptr);
    state.setProperty ("uiScale", (double) uiScale.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PlinketAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    completeParameterChildren (restored);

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

    setPresetIdentity (name, isFactory);
    uiScale.store (scale);

    juce::WeakReference<PlinketAudioProcessor> weakThis (this);
    juce::MessageManager::callAsync (
        [weakThis, name]
        {
            if (auto* processor = weakThis.get())
                processor->rebuildPresetBaseline (name);
        });
}
