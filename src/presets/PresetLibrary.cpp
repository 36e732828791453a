/*
 * Installs the factory bank as files, and loads, saves and deletes preset files, as members of the
 * audio processor. Installation copies the live state, resets every preset parameter to its
 * default, and applies each entry's settings on top. It writes one XML file per entry, then writes
 * a marker file. Loading and saving both end by setting the preset identity, naming the live state
 * under liveStateLock, and capturing the baseline.
 */
#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetParameters.h"
#include "processor/PlinketAudioProcessor.h"

namespace
{
const juce::String installMarkerName{ ".factory-v3" };
const juce::StringArray oldInstallMarkerNames{ ".factory-v1", ".factory-v2" };

void storeParameterValue (juce::ValueTree& state, const juce::String& parameterID, float value)
{
    // The first child with this id is updated in place. Only when none exists is a new PARAM child
    // appended, so repeated stores never add duplicates.
    for (auto child : state)
    {
        if (child.getProperty ("id").toString() == parameterID)
        {
            child.setProperty ("value", (double) value, nullptr);
            return;
        }
    }

    juce::ValueTree child{ "PARAM" };
    child.setProperty ("id", parameterID, nullptr);
    child.setProperty ("value", (double) value, nullptr);
    state.appendChild (child, nullptr);
}

// A parameter that is not in the state is written as zero.
float defaultOrZero (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    if (const auto* parameter = state.getParameter (parameterID))
        return defaultInParameterUnits (*parameter);

    return 0.0f;
}

// Every preset parameter the entry does not list is written with its default,
// so loading a factory preset also resets mix and output gain.
void writeFactoryPreset (juce::AudioProcessorValueTreeState& valueTreeState, const FactoryPreset& preset,
                         const juce::File& factoryFolder)
{
    auto state = valueTreeState.copyState();
    state.setProperty ("presetName", preset.name, nullptr);

    for (const juce::String id : presetParameterIDs)
        storeParameterValue (state, id, defaultOrZero (valueTreeState, id));

    // The entry's settings come after the defaults, so each one overwrites the default that was
    // just stored for its parameter.
    for (const auto& setting : preset.settings)
        storeParameterValue (state, setting.parameterID, setting.value);

    if (const auto xml = state.createXml())
        xml->writeTo (presetFileIn (factoryFolder, preset.name));
}

void deleteFilesDirectlyInside (const juce::File& folder)
{
    // The search is not recursive, so folders inside the factory folder and their files are kept.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        file.deleteFile();
}

void setPresetProperties (juce::ValueTree& state, const juce::String& name, bool isFactory)
{
    state.setProperty ("presetName", name, nullptr);
    state.setProperty ("presetIsFactory", isFactory, nullptr);
}
} // namespace

juce::File PlinketAudioProcessor::getPresetRootFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Orvane")
        .getChildFile ("Plinket")
        .getChildFile ("Presets");
}

juce::File PlinketAudioProcessor::getFactoryPresetFolder() const
{
    return getPresetRootFolder().getChildFile ("Factory");
}

juce::File PlinketAudioProcessor::getUserPresetFolder() const
{
    return getPresetRootFolder().getChildFile ("User");
}

// Runs once per marker version and machine: the marker is written even when
// some files failed, so a broken folder is not rewritten at every editor opening.
void PlinketAudioProcessor::installFactoryPresets()
{
    const auto root = getPresetRootFolder();
    const auto marker = root.getChildFile (installMarkerName);

    // A marker that is present means this install has already run, whatever became of the files
    // since.
    if (marker.existsAsFile())
        return;

    for (const auto& oldMarkerName : oldInstallMarkerNames)
        root.getChildFile (oldMarkerName).deleteFile();

    const auto factoryFolder = getFactoryPresetFolder();
    factoryFolder.createDirectory();
    getUserPresetFolder().createDirectory();
    // The factory folder is emptied before writing, so files for entries the bank no longer holds
    // are removed.
    deleteFilesDirectlyInside (factoryFolder);

    for (const auto& preset : getFactoryPresetBank())
        writeFactoryPreset (valueTreeState, preset, factoryFolder);

    // The marker is written last, after all preset files have been attempted.
    marker.replaceWithText ("3", false, false, "\r\n");
}

bool PlinketAudioProcessor::loadPresetFile (const juce::File& file, bool isFactory)
{
    const auto preset = readPresetFile (file, stateType);

    if (! preset.isValid())
        return false;

    for (const juce::String id : presetParameterIDs)
    {
        if (auto* parameter = valueTreeState.getParameter (id))
        {
            // A parameter the file does not mention takes the value that valueWhenUnmentioned
            // gives.
            const auto value = findPresetValue (preset, id).value_or (valueWhenUnmentioned (valueTreeState, id));
            // Values are stored in parameter units and converted to the 0–1 range that the host is
            // notified with.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    const auto name = presetNameOf (preset, file);

    setPresetIdentity (name, isFactory, file);
    {
        // The live state tree's preset properties are changed only while liveStateLock is held.
        const std::scoped_lock lock (liveStateLock);
        setPresetProperties (valueTreeState.state, name, isFactory);
    }
    // The baseline is taken after all values are set, so the preset just loaded counts as
    // unmodified.
    capturePresetBaseline();
    return true;
}

juce::File PlinketAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto trimmedName = name.trim();
    const auto userFolder = getUserPresetFolder();
    const auto target = userPresetFileFor (userFolder, trimmedName);

    // An empty file means the name was refused, and nothing is written.
    if (target == juce::File())
        return {};

    userFolder.createDirectory();

    // The copy carries every parameter as it is currently set, along with the preset properties
    // set next.
    auto preset = valueTreeState.copyState();
    setPresetProperties (preset, trimmedName, false);

    // A preset that could not be written is not the current one: the project
    // keeps naming the preset it had.
    const auto xml = preset.createXml();
    if (xml == nullptr || ! xml->writeTo (target))
        return {};

    {
        const std::scoped_lock lock (liveStateLock);
        setPresetProperties (valueTreeState.state, trimmedName, false);
    }
    setPresetIdentity (trimmedName, false, target);
    capturePresetBaseline();
    return target;
}

bool PlinketAudioProcessor::deleteUserPreset (const juce::File& file)
{
    // Only files inside the user folder can be deleted, so factory files never are.
    if (! file.existsAsFile() || ! file.isAChildOf (getUserPresetFolder()))
        return false;

    return file.deleteFile();
}
