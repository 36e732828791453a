/*
 * Lists and finds preset files in the factory and user folders given by the plug-in's preset code,
 * and applies a preset to the hosted parameters by that code's loading rules. A lookup tries the
 * exact name in each folder, then a case-insensitive match among the listed names. Failing both,
 * it throws with the nearby names from both folders.
 */
#include "PresetLibrary.h"

#include "CloseNames.h"
#include "HostedPlinket.h"
#include "RenderError.h"
#include "presets/PresetFile.h"

namespace
{
const juce::String presetExtension = ".xml";

juce::StringArray presetNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Only direct children ending in .xml count; subfolders are not searched.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension))
        names.add (file.getFileNameWithoutExtension());

    // Natural sorting puts "Pad 2" before "Pad 10".
    names.sortNatural();
    return names;
}

juce::String findIgnoringCase (const juce::StringArray& names, const juce::String& wanted)
{
    for (const auto& name : names)
        if (name.equalsIgnoreCase (wanted))
            return name;

    return {};
}

} // namespace

juce::File PresetLibrary::getFactoryFolder() const
{
    return factoryPresetFolder();
}

juce::File PresetLibrary::getUserFolder() const
{
    return userPresetFolder();
}

bool PresetLibrary::hasFactoryInstall() const
{
    return factoryInstallMarker().existsAsFile();
}

juce::StringArray PresetLibrary::getFactoryNames() const
{
    return presetNamesIn (getFactoryFolder());
}

juce::StringArray PresetLibrary::getUserNames() const
{
    return presetNamesIn (getUserFolder());
}

juce::File PresetLibrary::findPreset (const juce::String& name) const
{
    // The factory folder is tried first, so a user preset with the same name as a factory preset
    // is reached only when the factory file is absent.
    for (const auto& folder : { getFactoryFolder(), getUserFolder() })
        if (const auto file = presetFileIn (folder, name); file.existsAsFile())
            return file;

    const auto factoryNames = getFactoryNames();
    if (const auto match = findIgnoringCase (factoryNames, name); match.isNotEmpty())
        return getFactoryFolder().getChildFile (match + presetExtension);

    const auto userNames = getUserNames();
    if (const auto match = findIgnoringCase (userNames, name); match.isNotEmpty())
        return getUserFolder().getChildFile (match + presetExtension);

    auto allNames = factoryNames;
    allNames.addArray (userNames);
    // A name found in both folders is suggested only once.
    allNames.removeDuplicates (false);

    throw RenderError ("unknown preset \"" + name + "\"" + describeCloseNames (name, allNames)
                       + "; --list-presets shows them all");
}

void installFactoryPresetsIfMissing (HostedPlinket& plugin, const PresetLibrary& library)
{
    if (! library.hasFactoryInstall())
        plugin.openAndCloseEditor();
}

juce::String applyPresetFile (const juce::File& file, HostedPlinket& plugin)
{
    const auto preset = readPresetFile (file, stateTreeType);
    if (! preset.isValid())
        throw RenderError (file.getFullPathName() + " is not a Plinket preset");

    for (auto& parameter : plugin.getParameters())
    {
        const auto& row = parameter.getRow();
        // Parameters the preset does not carry keep their current values. For the rest,
        // presetValueOnLoading gets the preset, the current value and the default to decide the
        // value.
        if (row.isCarriedByPresets())
            parameter.setUnits (
                presetValueOnLoading (preset, row, parameter.getCurrentUnits(), parameter.getDefaultUnits()));
    }

    return presetNameOf (preset, file);
}
