/*
 * Turns the command-line words into RenderOptions. ArgumentReader walks the words, splitting
 * "--name=value", or else taking the next word as the value. Each option is validated as it is
 * read and throws a RenderError naming that option. After the loop, options meant only for the
 * demo loop are rejected when an input file was given. Empty output, picture and bundle paths are
 * then filled in from the working folder and the chosen format.
 */
#include "RenderOptions.h"

#include "NumberText.h"
#include "RenderError.h"
#include "core/ParameterTable.h"
#include "engine/EngineTiming.h"
#include "engine/Tempo.h"

#include <optional>
#include <utility>

namespace
{
// The lowest allowed sample rate is the engine's lowest; the other limits bound the demo loop's
// rate, the processing block and the loop's length.
constexpr double minimumSampleRate = engineTiming::lowestSampleRate;
constexpr double maximumSampleRate = 384000.0;
constexpr int maximumBlockSize = 16384;
constexpr int maximumBars = 64;

class ArgumentReader
{
public:
    explicit ArgumentReader (const juce::StringArray& argumentsToRead) : arguments (argumentsToRead) {}

    bool atEnd() const { return position >= arguments.size(); }

    // "--bpm=140" is split into "--bpm" and a pending value "140".
    juce::String nextArgument()
    {
        // A value left over from the previous word is dropped, so an unused "=value" cannot carry
        // over to the next option.
        auto argument = arguments[position++];
        pendingValue.reset();

        // Only long options are split: "-o=x" stays one word and is rejected as unknown, and in
        // "--set=a=b" only the first "=" splits, leaving "a=b" as the value.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            pendingValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
        }

        return argument;
    }

    juce::String valueFor (const juce::String& option)
    {
        // A value from "--name=value" is used once and then cleared. Otherwise the next word is
        // taken even if it starts with "-", so "--preset --quiet" names a preset "--quiet".
        if (pendingValue.has_value())
            return *std::exchange (pendingValue, std::nullopt);

        if (atEnd())
            throw RenderError (option + " needs a value (see --help)");

        return arguments[position++];
    }

    void expectNoValue (const juce::String& option) const
    {
        // Flags reject a form such as "--quiet=yes" instead of ignoring the value.
        if (pendingValue.has_value())
            throw RenderError (option + " takes no value");
    }

private:
    const juce::StringArray& arguments;
    int position = 0;
    std::optional<juce::String> pendingValue;
};

double numberInRange (const juce::String& option, const juce::String& text, double minimum, double maximum)
{
    const auto value = parseNumber (text);
    // Text that is not a strict number, or lies outside the range, fails; for --bpm the range is
    // the tempo code's slowest to fastest.
    if (! value.has_value() || *value < minimum || *value > maximum)
        throw RenderError (option + " takes a number from " + formatNumber (minimum) + " to " + formatNumber (maximum)
                           + ", not \"" + text + "\"");

    return *value;
}

int wholeNumberInRange (const juce::String& option, const juce::String& text, int minimum, int maximum)
{
    const auto value = parseNumber (text);
    // Wholeness is checked before the cast, so "2.5" is refused rather than truncated to 2, while
    // "4.0" is accepted as 4.
    if (! value.has_value() || ! isWholeNumber (*value) || *value < minimum || *value > maximum)
        throw RenderError (option + " takes a whole number from " + juce::String (minimum) + " to "
                           + juce::String (maximum) + ", not \"" + text + "\"");

    return (int) *value;
}

ParameterSetting parseSetting (const juce::String& text)
{
    // Only the first "=" separates the ID from the value, so "a=b=c" sets a to "b=c"; both parts
    // are trimmed and must not be empty.
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    if (! text.containsChar ('=') || id.isEmpty() || value.isEmpty())
        throw RenderError ("--set takes ID=VALUE, for example --set pk_amount=0.8, not \"" + text + "\"");

    return { id, value };
}

bool parseTransport (const juce::String& text)
{
    // Matching is exact and case-sensitive, so "Playing" is rejected.
    if (text == "playing")
        return true;

    if (text == "stopped")
        return false;

    throw RenderError ("--transport takes \"playing\" or \"stopped\", not \"" + text + "\"");
}

PluginFormat parseFormat (const juce::String& text)
{
    if (text == "vst3")
        return PluginFormat::vst3;
    if (text == "lv2")
        return PluginFormat::lv2;

    throw RenderError ("--format takes \"vst3\" or \"lv2\", not \"" + text + "\"");
}

juce::File resolve (const juce::File& workingFolder, const juce::String& path)
{
    // Relative paths are taken from the working folder; getChildFile keeps an absolute path as it
    // is.
    return workingFolder.getChildFile (path.trim());
}

void fillInDefaultFiles (RenderOptions& options, const juce::File& workingFolder)
{
    // The default output goes in the working folder, not the input's folder: the input
    // "loops/beat.wav" gives "beat-plinket.wav" in the working folder.
    if (options.outputFile == juce::File())
        options.outputFile =
            options.usesDemoLoop()
                ? workingFolder.getChildFile ("plinket-demo.wav")
                : workingFolder.getChildFile (options.inputFile.getFileNameWithoutExtension() + "-plinket.wav");

    // The picture follows the final output name, so "-o mix.wav" on its own also gives "mix.png".
    if (options.pictureFile == juce::File())
        options.pictureFile = options.outputFile.withFileExtension ("png");

    // Without --plugin, the bundle is the compiled-in path for the chosen format, which is why
    // this runs only after every word, including --format, has been read.
    if (options.pluginBundle == juce::File())
        options.pluginBundle =
            juce::File (options.pluginFormat == PluginFormat::lv2 ? PLINKET_LV2_BUNDLE : PLINKET_VST3_BUNDLE);
}

void checkDemoOnlyOptions (const RenderOptions& options, bool sampleRateGiven, bool barsGiven)
{
    if (options.usesDemoLoop())
        return;

    // Sample rate and bars only shape the generated loop, so giving either of them with an input
    // file is an error rather than being ignored.
    if (sampleRateGiven)
        throw RenderError ("--sample-rate sets the demo loop's rate; an input file is rendered at its own rate");

    if (barsGiven)
        throw RenderError ("--bars sets the demo loop's length; an input file is rendered whole");
}
} // namespace

RenderOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    RenderOptions options;
    ArgumentReader reader (arguments);
    // These record whether the user gave the option, since the stored values also hold defaults.
    bool sampleRateGiven = false;
    bool barsGiven = false;

    while (! reader.atEnd())
    {
        const auto argument = reader.nextArgument();

        // Each option is validated as soon as it is read, so the first bad one stops parsing.
        // --seed is stored as an ordinary setting, so its position among the --set options decides
        // which value wins. A second bare word after an input file is refused.
        if (argument == "--preset")
            options.presetName = reader.valueFor (argument).trim();
        else if (argument == "--set")
            options.settings.push_back (parseSetting (reader.valueFor (argument)));
        else if (argument == "--seed")
            options.settings.push_back ({ parameterID (ParameterKey::seed), reader.valueFor (argument).trim() });
        else if (argument == "--bpm")
            options.bpm = numberInRange (argument, reader.valueFor (argument), tempo::slowest, tempo::fastest);
        else if (argument == "--sample-rate")
        {
            // The rate is stored even when an input file is given; checkDemoOnlyOptions rejects
            // that combination after the loop.
            options.sampleRate =
                numberInRange (argument, reader.valueFor (argument), minimumSampleRate, maximumSampleRate);
            sampleRateGiven = true;
        }
        else if (argument == "--block-size")
            options.blockSize = wholeNumberInRange (argument, reader.valueFor (argument), 1, maximumBlockSize);
        else if (argument == "--bars")
        {
            options.bars = wholeNumberInRange (argument, reader.valueFor (argument), 1, maximumBars);
            barsGiven = true;
        }
        else if (argument == "--transport")
            options.transportPlaying = parseTransport (reader.valueFor (argument));
        else if (argument == "--output" || argument == "-o")
            options.outputFile = resolve (workingFolder, reader.valueFor (argument));
        else if (argument == "--png")
            options.pictureFile = resolve (workingFolder, reader.valueFor (argument));
        else if (argument == "--plugin")
            options.pluginBundle = resolve (workingFolder, reader.valueFor (argument));
        else if (argument == "--format")
            options.pluginFormat = parseFormat (reader.valueFor (argument).trim());
        else if (argument == "--quiet" || argument == "-q")
        {
            reader.expectNoValue (argument);
            options.quiet = true;
        }
        else if (argument == "--list-presets")
        {
            reader.expectNoValue (argument);
            options.listPresets = true;
        }
        else if (argument == "--list-parameters")
        {
            reader.expectNoValue (argument);
            options.listParameters = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Help is only flagged here and the remaining words are still parsed, so an invalid
            // option next to --help still fails.
            reader.expectNoValue (argument);
            options.showHelp = true;
        }
        else if (argument.startsWith ("-"))
            throw RenderError ("unknown option \"" + argument + "\" (see --help)");
        else if (! options.usesDemoLoop())
            throw RenderError ("only one input file can be rendered at a time, got \""
                               + options.inputFile.getFullPathName() + "\" and \"" + argument + "\"");
        else
            options.inputFile = resolve (workingFolder, argument);
    }

    // This is checked after every word is read, so "--bars 8 in.wav" fails the same way as "in.wav
    // --bars 8".
    checkDemoOnlyOptions (options, sampleRateGiven, barsGiven);
    // Defaults are filled in last, since they depend on the input file and the format, which may
    // come anywhere on the line.
    fillInDefaultFiles (options, workingFolder);
    return options;
}

juce::String usageText()
{
    // main prints this text unchanged for --help, so it must describe the same options and
    // defaults that the parser above accepts.
    return R"(plinket-render: runs audio through the built Plinket.vst3 (or Plinket.lv2) the way a DAW
does, and writes the result as a 24-bit WAV plus a PNG of the input and output waveforms.

Usage: plinket-render [options] [input.wav|input.aiff]

With no input file, a built-in demo loop (drums, bass and a short melodic line) is rendered.

Settings (applied in this order):
  --preset NAME            a factory or user preset from the preset library
  --set ID=VALUE           a parameter in its own units (choice index or text, 0/1 for switches);
                           repeatable, later settings win; --list-parameters shows the IDs
  --seed N                 same as --set pk_seed=N

Host:
  --bpm BPM                tempo of the play head and of the demo loop (default 120)
  --transport playing|stopped  whether the play head runs (default playing)
  --block-size N           samples per processing block (default 512)
  --sample-rate HZ         rate of the demo loop (default 48000); a file keeps its own rate
  --bars N                 length of the demo loop in 4/4 bars (default 4)
  --format vst3|lv2        the plug-in format to load (default vst3)
  --plugin PATH            the Plinket.vst3 or Plinket.lv2 bundle to load, in the --format given
                           (default: the one built with this tool)

Output:
  -o, --output FILE.wav    the rendered audio (default plinket-demo.wav, or INPUT-plinket.wav)
  --png FILE.png           the 1600x720 picture of input and output, step grid and repeat starts
                           (default: the output's name with .png)
  -q, --quiet              no progress bar and no summary

Information:
  --list-presets           the presets in the library
  --list-parameters        every parameter with its ID, range, choices and default
  -h, --help               this text
)";
}
