/*
 * Manages presets for a parameter state it borrows. It installs the factory bank as files, loads,
 * saves and deletes presets, and keeps a baseline of preset-carried values. The baseline tells
 * whether the current sound differs from the preset. Parameters are walked through parameterTable,
 * skipping rows that presets do not carry. The live state's preset name is written under the lock
 * given at construction, and the preset's name, factory flag and file are kept under identityLock.
 * Loading and saving end with setPresetIdentity, nameLiveState and captureBaseline.
 */
#include "presets/PresetManager.h"

#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"

#include <cmath>

namespace
{
const juce::StringArray oldInstallMarkerNames{ ".factory-v1", ".factory-v2" };

// One ten-thousandth of each parameter's range: one step of pk_seed is just above it.
constexpr float baselineTolerance = 1.0e-4f;

void storeParameterValue (juce::ValueTree& state, const juce::String& id, float value)
{
    for (auto child : state)
    {
        if (child.getProperty ("id").toString() == id)
        {
            child.setProperty ("value", (double) value, nullptr);
            return;
        }
    }

    juce::ValueTree child{ "PARAM" };
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", (double) value, nullptr);
    state.appendChild (child, nullptr);
}

void deleteFilesDirectlyInside (const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        file.deleteFile();
}

void setPresetProperties (juce::ValueTree& state, const juce::String& name, bool isFactory)
{
    state.setProperty ("presetName", name, nullptr);
    state.setProperty ("presetIsFactory", isFactory, nullptr);
}
} // namespace

// Both are held as references, so the state and the lock must outlive the manager.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse, std::mutex& lockOfLiveState) :
    parameters (parametersToUse),
    liveStateLock (lockOfLiveState)
{
}

float PresetManager::currentValue (const ParameterRow& row) const
{
    // The raw value is in the parameter's own units; the row's id must name a parameter of the
    // state.
    return parameters.getRawParameterValue (toJuceString (row.id))->load();
}

float PresetManager::defaultValue (const ParameterRow& row) const
{
    const auto& parameter = *parameters.getParameter (toJuceString (row.id));
    // The default is held in the 0–1 range and converted to units, so it compares with
    // currentValue.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float PresetManager::valueOnLoading (const juce::ValueTree& preset, const ParameterRow& row) const
{
    return presetValueOnLoading (preset, row, currentValue (row), defaultValue (row));
}

// Runs once per marker version and machine: the marker is written even when
// some files failed, so a broken folder is not rewritten at every editor opening.
// Every preset parameter an entry does not list is written with its default,
// so loading a factory preset also resets mix and output gain.
void PresetManager::installFactoryPresets()
{
    const auto marker = factoryInstallMarker();
    if (marker.existsAsFile())
        return;

    for (const auto& oldMarkerName : oldInstallMarkerNames)
        presetRootFolder().getChildFile (oldMarkerName).deleteFile();

    const auto factoryFolder = factoryPresetFolder();
    factoryFolder.createDirectory();
    userPresetFolder().createDirectory();
    deleteFilesDirectlyInside (factoryFolder);

    for (const auto& preset : getFactoryPresetBank())
    {
        // Each entry starts from a fresh copy, so no settings leak from one preset into the next.
        auto state = parameters.copyState();
        state.setProperty ("presetName", preset.name, nullptr);

        for (const auto& row : parameterTable)
            if (row.isCarriedByPresets())
                storeParameterValue (state, toJuceString (row.id), defaultValue (row));

        // Settings come after the defaults and overwrite them in place, because
        // storeParameterValue updates an existing child.
        for (const auto& setting : preset.settings)
            storeParameterValue (state, parameterID (setting.parameter), setting.value);

        if (const auto xml = state.createXml())
            xml->writeTo (presetFileIn (factoryFolder, preset.name));
    }

    marker.replaceWithText ("3", false, false, "\r\n");
}

bool PresetManager::loadPresetFile (const juce::File& file, bool isFactory)
{
    const auto preset = readPresetFile (file, stateTreeType);

    if (! preset.isValid())
        return false;

    for (const auto& row : parameterTable)
    {
        // Parameters that presets do not carry keep their current values across a load.
        if (! row.isCarriedByPresets())
            continue;

        auto& parameter = *parameters.getParameter (toJuceString (row.id));
        // The loading value is in units and is converted to 0–1 before the host is notified.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (valueOnLoading (preset, row)));
    }

    const auto name = presetNameOf (preset, file);
    setPresetIdentity (name, isFactory, file);
    nameLiveState (name, isFactory);
    captureBaseline();
    return true;
}

juce::File PresetManager::saveUserPreset (const juce::String& name)
{
    const auto trimmedName = name.trim();
    const auto userFolder = userPresetFolder();
    const auto target = userPresetFileFor (userFolder, trimmedName);

    if (target == juce::File())
        return {};

    userFolder.createDirectory();

    auto preset = parameters.copyState();
    setPresetProperties (preset, trimmedName, false);

    // A preset that could not be written is not the current one: the project
    // keeps naming the preset it had.
    const auto xml = preset.createXml();
    // Returning here leaves the name, identity and baseline unchanged.
    if (xml == nullptr || ! xml->writeTo (target))
        return {};

    nameLiveState (trimmedName, false);
    setPresetIdentity (trimmedName, false, target);
    captureBaseline();
    return target;
}

bool PresetManager::deleteUserPreset (const juce::File& file)
{
    if (! file.existsAsFile() || ! file.isAChildOf (userPresetFolder()))
        return false;

    return file.deleteFile();
}

void PresetManager::nameLiveState (const juce::String& name, bool isFactory)
{
    const std::scoped_lock lock (liveStateLock);
    setPresetProperties (parameters.state, name, isFactory);
}

//==============================================================================
void PresetManager::captureBaseline()
{
    // Clearing first drops entries from an earlier capture before the current values are stored.
    baseline.clear();

    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            baseline[row.key] = currentValue (row);
}

bool PresetManager::matchesBaseline() const
{
    for (const auto& row : parameterTable)
    {
        if (! row.isCarriedByPresets())
            continue;

        const auto* parameter = parameters.getParameter (toJuceString (row.id));
        const auto entry = baseline.find (row.key);

        // A carried parameter without a baseline entry counts as changed.
        if (entry == baseline.end())
            return false;

        // The comparison works in the 0–1 range, so the tolerance scales with each range. On a
        // 0–100 parameter, a 0.005 difference matches and a 0.02 difference does not.
        if (std::abs (parameter->convertTo0to1 (entry->second) - parameter->getValue()) > baselineTolerance)
            return false;
    }

    return true;
}

float PresetManager::getBaselineValue (ParameterKey key) const
{
    if (const auto entry = baseline.find (key); entry != baseline.end())
        return entry->second;

    // A key without a baseline entry reports its current value, so it reads as unchanged.
    return currentValue (parameterRow (key));
}

// After a project restore the baseline is what loading the named preset would
// have given, so the restored sound shows as modified exactly when it differs
// from that preset. The Factory folder wins over a user file of the same name.
void PresetManager::rebuildBaseline (const juce::String& presetNameToFind)
{
    // The factory folder is searched first; the user folder is tried only when no factory file has
    // this name.
    auto file = presetFileIn (factoryPresetFolder(), presetNameToFind);
    if (! file.existsAsFile())
        file = presetFileIn (userPresetFolder(), presetNameToFind);

    const auto preset = readPresetFile (file, stateTreeType);

    if (! preset.isValid())
    {
        // An unreadable or missing preset takes the current values as its baseline, so the
        // restored sound shows as unmodified.
        captureBaseline();
        return;
    }

    baseline.clear();

    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            baseline[row.key] = valueOnLoading (preset, row);
}

//==============================================================================
juce::String PresetManager::getPresetName() const
{
    // The name is returned as a copy taken under the lock.
    const std::scoped_lock lock (identityLock);
    return presetName;
}

bool PresetManager::isFactoryPreset() const
{
    const std::scoped_lock lock (identityLock);
    return presetIsFactory;
}

juce::File PresetManager::getPresetFile() const
{
    const std::scoped_lock lock (identityLock);
    return presetFile;
}

void PresetManager::setPresetIdentity (const juce::String& name, bool isFactory, const juce::File& file)
{
    // The three fields change together under one lock, so no getter reads a field while it is half
    // written.
    const std::scoped_lock lock (identityLock);
    presetName = name;
    presetIsFactory = isFactory;
    presetFile = file;
}
