#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The file name a preset name is stored under: the framework's legal file
// name plus ".xml". The preset list identifies presets by this form.
juce::String presetFileNameFor (const juce::String& presetName);

// The file a user preset of this name is saved as, or an empty file when the
// name cannot become a user preset file: its legal form is blank, or it would
// be a hidden file (which also rules out "." and ".." climbing out of the folder).
juce::File userPresetFileFor (const juce::File& userFolder, const juce::String& presetName);

// A preset file's state tree; invalid when the file is missing, is not XML or
// holds another kind of tree.
juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType);

// The value the first child naming the parameter carries. Children without a
// value, and values that are not a number, are passed over.
std::optional<float> findPresetValue (const juce::ValueTree& preset, const juce::String& parameterID);

// The parameter's default, in its own units.
float defaultInParameterUnits (const juce::RangedAudioParameter& parameter);

// Where an existing parameter stands when a preset file does not mention it.
float valueWhenUnmentioned (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
