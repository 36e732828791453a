#pragma once

#include "core/ParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The type of the state tree, which project states and preset files share.
inline const juce::Identifier stateTreeType{ "PlinketState" };

// The preset library on disk, as the plug-in writes it and every program that
// reads it finds it: the factory and user folders under one root per user.
juce::File presetRootFolder();
juce::File factoryPresetFolder();
juce::File userPresetFolder();

// Left by the current factory install. An older marker, or none, means the
// factory folder is written anew.
juce::File factoryInstallMarker();

// The name of a preset's file without ".xml", which also names its entry in the
// preset list: the framework's legal file name of the preset name, shortened at
// a character boundary so that the file name, and the temporary file's name it
// is written through, stay within the 255 bytes that file systems allow,
// however many bytes each character takes.
juce::String presetEntryName (const juce::String& presetName);

// The file a preset of this name has inside the folder: its entry name plus ".xml". Unlike getChildFile, this keeps a
// name that starts with "~" inside the folder instead of reading it as a path
// into a home folder.
juce::File presetFileIn (const juce::File& folder, const juce::String& presetName);

// The file a user preset of this name is saved as, or an empty file when the
// name's legal form is blank or starts with a dot: a hidden file would never
// show in the preset list.
juce::File userPresetFileFor (const juce::File& userFolder, const juce::String& presetName);

// The name of the preset that saving under this name would replace, as that
// preset calls itself: empty when no file is in the way or the file already
// holds a preset of exactly this name, which a save simply brings up to date.
juce::String presetReplacedBySaving (const juce::File& userFolder, const juce::String& presetName,
                                     const juce::Identifier& stateType);

// The name a preset file's tree gives itself, or else the file's name.
juce::String presetNameOf (const juce::ValueTree& preset, const juce::File& file);

// A preset file's state tree; invalid when the file is missing, is not XML or
// holds another kind of tree.
juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType);

// The value the first child naming the parameter carries. Children without a
// value, and values that are not a number, are passed over.
std::optional<float> findPresetValue (const juce::ValueTree& preset, const juce::String& parameterID);

// The value a preset gives a parameter it carries when it loads: the value it
// stores, or, when it stores none, the parameter's default or its current value
// as the parameter's preset role says.
float presetValueOnLoading (const juce::ValueTree& preset, const ParameterRow& row, float currentValue,
                            float defaultValue);
