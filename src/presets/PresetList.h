#pragma once

#include <juce_core/juce_core.h>

// The preset bar's list: the factory presets in menu order, then the user's
// presets in file order. An entry is named by its file name without ".xml"; the
// current preset is the first entry whose name is the legal file name of the
// processor's preset name.
class PresetList
{
public:
    // Reads the list from disk. Missing factory files and hidden user files are left out.
    void refresh (const juce::File& factoryFolder, const juce::File& userFolder);

    const juce::Array<juce::File>& getPresetFiles() const { return presetFiles; }
    int getNumFactoryPresets() const { return numFactoryPresets; }
    int size() const { return presetFiles.size(); }
    bool isFactoryEntry (int index) const { return juce::isPositiveAndBelow (index, numFactoryPresets); }

    static juce::String getEntryName (const juce::File& presetFile);

    // The index of the preset of this name, or -1 when it is not listed.
    int indexOfPreset (const juce::String& presetName) const;

    // The entry delta places away from the current preset, with factory and
    // user entries forming one ring. A preset that is not listed counts as the
    // first entry. -1 when the list is empty.
    int getStepTarget (const juce::String& currentPresetName, int delta) const;

private:
    juce::Array<juce::File> presetFiles;
    int numFactoryPresets = 0;
};
