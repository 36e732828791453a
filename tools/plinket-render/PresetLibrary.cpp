#include "PresetLibrary.h"

#include "CloseNames.h"
#include "HostedPlinket.h"
#include "RenderError.h"
#include "presets/PresetParameters.h"

namespace
{
const juce::String presetExtension = ".xml";

juce::StringArray presetNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension))
        names.add (file.getFileNameWithoutExtension());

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

// The first element naming the parameter that carries a value, whatever its tag.
std::optional<float> findStoredValue (const juce::XmlElement& root, const juce::String& parameterID)
{
    for (const auto* child : root.getChildIterator())
        if (child->getStringAttribute ("id") == parameterID && child->hasAttribute ("value"))
            return (float) child->getDoubleAttribute ("value");

    return std::nullopt;
}
} // namespace

PresetLibrary::PresetLibrary() :
    root (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
              .getChildFile ("Application Support")
              .getChildFile ("Orvane")
              .getChildFile ("Plinket")
              .getChildFile ("Presets"))
{
}

juce::File PresetLibrary::getFactoryFolder() const
{
    return root.getChildFile ("Factory");
}

juce::File PresetLibrary::getUserFolder() const
{
    return root.getChildFile ("User");
}

bool PresetLibrary::hasFactoryInstall() const
{
    return root.getChildFile (".factory-v3").existsAsFile();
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
    const auto fileName = juce::File::createLegalFileName (name) + presetExtension;

    for (const auto& folder : { getFactoryFolder(), getUserFolder() })
        if (const auto file = folder.getChildFile (fileName); file.existsAsFile())
            return file;

    const auto factoryNames = getFactoryNames();
    if (const auto match = findIgnoringCase (factoryNames, name); match.isNotEmpty())
        return getFactoryFolder().getChildFile (match + presetExtension);

    const auto userNames = getUserNames();
    if (const auto match = findIgnoringCase (userNames, name); match.isNotEmpty())
        return getUserFolder().getChildFile (match + presetExtension);

    auto allNames = factoryNames;
    allNames.addArray (userNames);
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
    const auto root = juce::XmlDocument::parse (file);
    if (root == nullptr || ! root->hasTagName ("PlinketState"))
        throw RenderError (file.getFullPathName() + " is not a Plinket preset");

    for (const juce::String parameterID : presetParameterIDs)
    {
        auto* parameter = plugin.findParameter (parameterID);
        if (parameter == nullptr)
            continue;

        const float startingPoint =
            isDefaultedWhenAbsent (parameterID) ? parameter->getDefaultUnits() : parameter->getCurrentUnits();
        parameter->setUnits (findStoredValue (*root, parameterID).value_or (startingPoint));
    }

    const auto storedName = root->getStringAttribute ("presetName");
    return storedName.isNotEmpty() ? storedName : file.getFileNameWithoutExtension();
}
