/*
 * Carries out one run of the tool. After loading the plug-in, it either prints the parameter or
 * preset lists, or checks the output paths, applies the preset and the --set values, and renders
 * the input. It then finds repeat starts, draws the picture and writes both files together. Checks
 * and settings come before rendering, so a bad path or value fails before any work is done.
 */
#include "RenderCommand.h"

#include "AudioFiles.h"
#include "DemoLoop.h"
#include "HostedPlinket.h"
#include "NumberText.h"
#include "PresetLibrary.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RepeatFinder.h"
#include "WaveformPicture.h"

#include <iostream>

namespace
{
const juce::String separator = juce::String::fromUTF8 ("  \xc2\xb7  ");

void printParameters (const HostedPlinket& plugin)
{
    // Columns are padded to widths of 13, 24 and 16 characters; longer text is not cut and pushes
    // the rest of its row out of line.
    std::cout << juce::String ("ID").paddedRight (' ', 13) << juce::String ("Name").paddedRight (' ', 24)
              << juce::String ("Default").paddedRight (' ', 16) << "Range\n";

    for (const auto& parameter : plugin.getParameters())
        std::cout << parameter.getID().paddedRight (' ', 13) << parameter.getName().paddedRight (' ', 24)
                  << parameter.describeUnits (parameter.getDefaultUnits()).paddedRight (' ', 16)
                  << parameter.describeRange() << "\n";
}

void printPresetNames (const juce::String& heading, const juce::File& folder, const juce::StringArray& names)
{
    std::cout << heading << " (" << folder.getFullPathName() << "):\n";
    for (const auto& name : names)
        std::cout << "  " << name << "\n";

    if (names.isEmpty())
        std::cout << "  (none)\n";
}

void printPresets (const PresetLibrary& library)
{
    printPresetNames ("Factory presets", library.getFactoryFolder(), library.getFactoryNames());
    printPresetNames ("User presets", library.getUserFolder(), library.getUserNames());
}

// Applies the preset, then every --set in order, and names the resulting sound.
juce::String applySettings (HostedPlinket& plugin, const RenderOptions& options, const PresetLibrary& library)
{
    // With no preset and no settings the sound is named "Init"; each setting is appended, as in
    // "Init + pk_amount=0.8".
    auto soundName = juce::String ("Init");

    if (options.presetName.isNotEmpty())
        soundName = applyPresetFile (library.findPreset (options.presetName), plugin);

    for (const auto& setting : options.settings)
    {
        // Settings are applied in command-line order after the preset, so a later --set for the
        // same ID overrides both the preset and earlier settings.
        auto& parameter = plugin.getParameter (setting.parameterID);
        const float value = parameter.parseUserValue (setting.valueText);
        parameter.setUnits (value);
        soundName << " + " << setting.parameterID << "=" << formatNumber (value);
    }

    return soundName;
}

AudioClip loadInput (const RenderOptions& options)
{
    if (! options.usesDemoLoop())
        return readAudioFile (options.inputFile);

    // The demo loop is synthesised at the requested sample rate, while a file keeps the rate it
    // was read at.
    return { synthesiseDemoLoop (options.sampleRate, options.bpm, options.bars), options.sampleRate };
}

juce::String describeRender (HostedPlinket& plugin, const RenderOptions& options, const AudioClip& clip)
{
    juce::StringArray parts;
    parts.add (options.usesDemoLoop() ? "demo loop, " + juce::String (options.bars) + " bars"
                                      : options.inputFile.getFileName());
    parts.add (formatNumber (clip.sampleRate / 1000.0) + " kHz");

    // The seed is named only when the loaded plug-in has such a parameter.
    if (auto* seed = plugin.findParameter (parameterID (ParameterKey::seed)))
        parts.add ("seed " + formatNumber (seed->getCurrentUnits()));

    parts.add (options.transportPlaying ? "transport playing" : "transport stopped");
    return parts.joinIntoString (separator);
}

void checkOutputs (const RenderOptions& options)
{
    // Refuses one path for both outputs, then checks that each can be written, all before any
    // rendering starts.
    if (options.outputFile == options.pictureFile)
        throw RenderError ("the audio and the picture cannot both be written to "
                           + options.outputFile.getFullPathName());

    checkCanWrite (options.outputFile);
    checkCanWrite (options.pictureFile);
}

void printInformation (HostedPlinket& plugin, const PresetLibrary& library, const RenderOptions& options)
{
    if (options.listParameters)
        printParameters (plugin);

    if (options.listPresets)
    {
        // Factory presets are installed before listing, so a first run does not show an empty
        // factory folder.
        installFactoryPresetsIfMissing (plugin, library);
        printPresets (library);
    }
}

void renderToFiles (HostedPlinket& plugin, const RenderOptions& options, const juce::String& soundName)
{
    const auto clip = loadInput (options);
    const int length = clip.samples.getNumSamples();
    const HostSettings host{ options.bpm, options.blockSize, options.transportPlaying };

    ProgressBar progress (! options.quiet);
    // The two passes share one bar: rendering reports 0 to 50% and the repeat search 50 to 100%,
    // so half-way through the search the bar shows 75%.
    const auto output = renderThrough (plugin.getInstance(), clip.samples, clip.sampleRate, host,
                                       [&] (double done) { progress.update (done * 0.5); });
    const auto repeatStarts = findRepeatStarts (plugin, length, clip.sampleRate, host,
                                                [&] (double done) { progress.update (0.5 + done * 0.5); });

    const auto grid = makeStepGrid (plugin, length, clip.sampleRate, host);
    const auto picture =
        drawWaveformPicture ({ clip.samples, output, grid, repeatStarts,
                               "Plinket: " + soundName + separator + formatNumber (options.bpm) + " BPM",
                               describeRender (plugin, options, clip) });

    // Both files are handed over in a single call, only after the rendering, the repeat search and
    // the drawing have all finished.
    writeFilesTogether ({ { options.outputFile, encodeWav24 (output, clip.sampleRate) },
                          { options.pictureFile, encodePng (picture) } });

    if (! options.quiet)
        std::cout << "Wrote " << options.outputFile.getFullPathName() << " and " << options.pictureFile.getFileName()
                  << " (" << repeatStarts.size() << " repeat starts)\n";
}
} // namespace

int runRenderCommand (const RenderOptions& options)
{
    // The plug-in is loaded first because listing parameters and installing presets both need it.
    HostedPlinket plugin (options.pluginBundle, options.pluginFormat);
    const PresetLibrary library;

    if (options.listParameters || options.listPresets)
    {
        printInformation (plugin, library, options);
        return 0;
    }

    checkOutputs (options);

    // Factory presets may exist only after the editor has run once, so they are installed before
    // the preset is looked up.
    if (options.presetName.isNotEmpty())
        installFactoryPresetsIfMissing (plugin, library);

    // applySettings is evaluated before renderToFiles runs, so the name used in the picture
    // reflects the preset and the settings.
    renderToFiles (plugin, options, applySettings (plugin, options, library));
    return 0;
}
