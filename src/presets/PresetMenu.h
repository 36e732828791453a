#pragma once

#include "presets/PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

// List entry i has the item ID i + 1; the two actions sit above any list the
// bar is meant for (up to 1000 presets).
constexpr int savePresetItemID = 1001;
constexpr int deletePresetItemID = 1002;

// The preset menu: the factory entries, the user entries under their own
// header, then "Save preset..." and "Delete preset", which a factory preset
// cannot use. Every entry of the current preset's name is ticked.
juce::PopupMenu createPresetMenu (const PresetList& list, const juce::String& presetName, bool presetIsFactory);

struct PresetMenuChoice
{
    enum class Action
    {
        none,
        loadPreset,
        savePreset,
        deletePreset
    };

    Action action = Action::none;
    int presetIndex = -1;
};

// What a closed preset menu asks for. Preset IDs are tested before the two
// action IDs, so in a list longer than 1000 entries those IDs load presets.
PresetMenuChoice interpretPresetMenuResult (int result, const PresetList& list);
