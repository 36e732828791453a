/*
 * Builds the preset popup from a PresetList and turns the ID a closed menu returns back into a
 * choice. Since item IDs are list indices plus one, interpretPresetMenuResult must be given the
 * same list the menu was built from, or an ID can load a different preset.
 */
#include "presets/PresetMenu.h"

#include "presets/PresetFile.h"

namespace
{
void addPresetItems (juce::PopupMenu& menu, const PresetList& list, int begin, int end, const juce::String& current)
{
    for (int i = begin; i < end; ++i)
    {
        const auto name = PresetList::getEntryName (list.getPresetFiles().getReference (i));
        // The tick compares entry names, so an entry with the current name is ticked in either
        // section.
        menu.addItem (i + 1, name, true, name == current);
    }
}
} // namespace

juce::PopupMenu createPresetMenu (const PresetList& list, const juce::String& presetName, bool presetIsFactory)
{
    const auto current = presetEntryName (presetName);
    const auto numFactory = list.getNumFactoryPresets();

    juce::PopupMenu menu;
    menu.addSectionHeader ("FACTORY");
    addPresetItems (menu, list, 0, numFactory, current);

    if (list.size() > numFactory)
    {
        menu.addSeparator();
        menu.addSectionHeader ("YOUR PRESETS");
        addPresetItems (menu, list, numFactory, list.size(), current);
    }

    menu.addSeparator();
    menu.addItem (savePresetItemID, "Save preset...");
    menu.addItem (deletePresetItemID, "Delete preset", ! presetIsFactory);
    return menu;
}

PresetMenuChoice interpretPresetMenuResult (int result, const PresetList& list)
{
    // Zero or less means the menu closed without a pick.
    if (result <= 0)
        return {};

    // An ID of 3 loads list index 2.
    if (result <= list.size())
        return { PresetMenuChoice::Action::loadPreset, result - 1 };

    if (result == savePresetItemID)
        return { PresetMenuChoice::Action::savePreset, -1 };

    if (result == deletePresetItemID)
        return { PresetMenuChoice::Action::deletePreset, -1 };

    return {};
}
