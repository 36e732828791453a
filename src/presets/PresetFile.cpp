/*
 * Maps preset names to files under the per-user preset folders and reads those files back as state
 * trees. presetEntryName makes a name legal and trims it to a byte budget. presetFileIn joins that
 * entry name to a folder, and userPresetFileFor refuses names whose legal form is blank or hidden.
 * Reading checks the bytes, parses the XML and checks its tag before returning a tree.
 * findPresetValue and presetValueOnLoading then draw single parameter values from that tree.
 */
#include "presets/PresetFile.h"

#include "core/StoredXmlText.h"

#include <cmath>

namespace
{
const juce::String presetExtension{ ".xml" };
constexpr size_t maxFileNameBytes = 255;

// A preset is written to a sibling temporary file first, whose name adds
// "_temp" and up to eight hex digits to the preset file's name.
constexpr size_t temporaryNameBytes = 13;

juce::String presetFileNameFor (const juce::String& presetName)
{
    return presetEntryName (presetName) + presetExtension;
}
} // namespace

juce::File presetRootFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Orvane")
        .getChildFile ("Plinket")
        .getChildFile ("Presets");
}

juce::File factoryPresetFolder()
{
    return presetRootFolder().getChildFile ("Factory");
}

juce::File userPresetFolder()
{
    return presetRootFolder().getChildFile ("User");
}

juce::File factoryInstallMarker()
{
    return presetRootFolder().getChildFile (".factory-v3");
}

juce::String presetEntryName (const juce::String& presetName)
{
    auto name = juce::File::createLegalFileName (presetName);
    // The budget is 255 − 13 − 4 = 238 bytes, leaving room for "_temp", the hex digits and ".xml".
    const auto byteBudget = maxFileNameBytes - temporaryNameBytes - presetExtension.getNumBytesAsUTF8();

    // Characters are dropped one at a time, never split. For example, 120 two-byte characters take
    // 240 bytes; one is dropped, leaving 238, which fits.
    while (name.getNumBytesAsUTF8() > byteBudget)
        name = name.dropLastCharacters (1);

    return name;
}

juce::File presetFileIn (const juce::File& folder, const juce::String& presetName)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + presetFileNameFor (presetName));
}

juce::File userPresetFileFor (const juce::File& userFolder, const juce::String& presetName)
{
    const auto legalName = presetEntryName (presetName);

    if (legalName.trim().isEmpty() || legalName.startsWithChar ('.'))
        return {};

    // The name is passed on as given, and presetFileIn derives the same entry name from it again,
    // so the file matches the name checked above.
    return presetFileIn (userFolder, presetName);
}

juce::String presetReplacedBySaving (const juce::File& userFolder, const juce::String& presetName,
                                     const juce::Identifier& stateType)
{
    const auto name = presetName.trim();
    const auto target = userPresetFileFor (userFolder, name);

    if (! target.existsAsFile())
        return {};

    const auto storedName = presetNameOf (readPresetFile (target, stateType), target);
    // If a different name already owns the entry, for example one whose legal form is the same,
    // that stored name is returned.
    return storedName == name ? juce::String() : storedName;
}

juce::String presetNameOf (const juce::ValueTree& preset, const juce::File& file)
{
    const auto name = preset.getProperty ("presetName").toString();
    // A missing or empty presetName property falls back to the file name.
    return name.isNotEmpty() ? name : file.getFileNameWithoutExtension();
}

juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    const auto* text = static_cast<const char*> (bytes.getData());
    // Bytes that fail the stored-text check are never parsed; an invalid tree is returned instead.
    if (! isSafeStoredXmlText (text, (int) bytes.getSize()))
        return {};

    const auto xml = juce::XmlDocument::parse (juce::String::createStringFromData (text, (int) bytes.getSize()));

    // The root tag must match stateType; a parse failure and a tree of another type both give an
    // invalid tree.
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

std::optional<float> findPresetValue (const juce::ValueTree& preset, const juce::String& parameterID)
{
    for (const auto& child : preset)
    {
        if (child.getProperty ("id").toString() != parameterID || ! child.hasProperty ("value"))
            continue;

        // A "nan" in a damaged file would otherwise pass every range clamp and reach the engine.
        const auto value = (float) (double) child.getProperty ("value");
        if (! std::isnan (value))
            return value;
    }

    return std::nullopt;
}

float presetValueOnLoading (const juce::ValueTree& preset, const ParameterRow& row, float currentValue,
                            float defaultValue)
{
    if (const auto stored = findPresetValue (preset, toJuceString (row.id)))
        return *stored;

    // A stored value always wins; only a missing one consults the row's preset role.
    return row.presetRole == PresetRole::defaultedWhenAbsent ? defaultValue : currentValue;
}
