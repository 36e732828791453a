#pragma once

#include <juce_core/juce_core.h>

class HostedPlinket;

// The plug-in's per-user preset library, as the renderer finds it on disk: the
// folders, marker and files of the plug-in's own preset code.
class PresetLibrary
{
public:
    juce::File getFactoryFolder() const;
    juce::File getUserFolder() const;
    bool hasFactoryInstall() const;

    // Preset names (file names without ".xml"), sorted.
    juce::StringArray getFactoryNames() const;
    juce::StringArray getUserNames() const;

    // The file of a factory preset, else of a user preset, by name (ignoring
    // case when no name matches exactly). Throws RenderError listing close names.
    juce::File findPreset (const juce::String& name) const;
};

// Makes sure the factory presets exist: when the library has no install
// marker, the hosted plug-in's editor is opened and closed once, since that is
// when the plug-in installs them.
void installFactoryPresetsIfMissing (HostedPlinket& plugin, const PresetLibrary& library);

// Applies a preset file to the hosted plug-in by the plug-in's own reading and
// loading rules, and returns the preset's name. Throws RenderError for a file
// that is not a Plinket preset.
juce::String applyPresetFile (const juce::File& file, HostedPlinket& plugin);
