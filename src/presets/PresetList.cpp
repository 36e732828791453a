/*
 * Builds the preset bar's list from disk and finds entries in it by name. refresh must run before
 * any lookup, and again whenever the folders change. indexOfPreset compares entry names, so a
 * preset name matches the file it would be stored as.
 */
#include "presets/PresetList.h"

#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"

void PresetList::refresh (const juce::File& factoryFolder, const juce::File& userFolder)
{
    presetFiles.clear();

    for (const auto& name : getFactoryPresetNames())
        if (const auto file = presetFileIn (factoryFolder, name); file.existsAsFile())
            presetFiles.add (file);

    // Factory files are counted before user files are appended, so every index below this count is
    // a factory entry.
    numFactoryPresets = presetFiles.size();

    // Hidden files are left out: a user preset name never becomes one, and
    // copying the folder between systems can leave "._Name.xml" companions.
    auto userFiles = userFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.xml");
    userFiles.sort();
    presetFiles.addArray (userFiles);
}

juce::String PresetList::getEntryName (const juce::File& presetFile)
{
    return presetFile.getFileNameWithoutExtension();
}

int PresetList::indexOfPreset (const juce::String& presetName) const
{
    const auto entryName = presetEntryName (presetName);

    for (int i = 0; i < presetFiles.size(); ++i)
        if (getEntryName (presetFiles.getReference (i)) == entryName)
            return i;

    return -1;
}

int PresetList::getStepTarget (const juce::String& currentPresetName, int delta) const
{
    const auto count = presetFiles.size();

    if (count == 0)
        return -1;

    const auto current = juce::jmax (0, indexOfPreset (currentPresetName));
    // With 5 entries, current 0 and delta −1, (−1 % 5 + 5) % 5 = 4, which wraps to the last entry.
    return ((current + delta) % count + count) % count;
}
