/*
 * Runs the built plinket-render as a child process and checks what it writes and prints. A zero
 * amount must pass input through within 1.5 steps of 24-bit resolution, and one seed must always
 * give the same bytes. The VST3 and LV2 builds must agree byte for byte, and bad requests must
 * fail with one line while changing nothing on disk. Presets must apply in parameter units,
 * pictures must land where asked, and the listings must show parameters and presets. The helpers
 * write input WAVs and user presets into the temporary home, which the renderer inherits, and
 * compare buffers with an optional gain on the expected side.
 */
#include "RendererProcess.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
using plinket::test::makeScratchFolder;
using plinket::test::readWav;
using plinket::test::runRenderer;

// One step of a 24-bit file, and the rounding the plug-in's float path may add.
constexpr float twentyFourBitStep = 1.0f / 8388608.0f;
// About 1.79e-7: one and a half quantisation steps, so a sample that only gains one rounding step
// on the way through still passes.
constexpr float outputTolerance = 1.5f * twentyFourBitStep;

// Values that differ from sample to sample and from side to side, all within
// the plug-in's soft-clip knee at 0.8, so a sample from the wrong place or the
// wrong side shows as a large error.
juce::AudioBuffer<float> makeRevealingSignal (int numChannels, int length)
{
    // Assumes numChannels is at least 1; only channels 0 and 1 are filled, so any third channel
    // would stay at zero.
    juce::AudioBuffer<float> signal (numChannels, length);
    for (int n = 0; n < length; ++n)
    {
        // The fractional part of n times 0.618..., always in [0, 1). For example, n = 2 gives
        // 1.236, which becomes 0.236 and then 0.8 * (2 * 0.236 - 1), about -0.42, so neighbouring
        // samples jump far apart.
        const double golden = std::fmod (n * 0.6180339887, 1.0);
        signal.setSample (0, n, (float) (0.8 * (2.0 * golden - 1.0)));
        // The right side is a straight ramp from -0.8 at n = 0 towards +0.8 at the end. The 2.0
        // keeps the division in double, so it does not truncate to an integer.
        if (numChannels > 1)
            signal.setSample (1, n, (float) (0.8 * (2.0 * n / length - 1.0)));
    }

    return signal;
}

// Loops over a's channels and samples, so b must be at least as large; b is multiplied by scaleOfB
// before the difference is taken. The result is the largest absolute error, 0 for identical
// buffers.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float scaleOfB)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest = std::max (largest, std::abs (a.getSample (channel, n) - b.getSample (channel, n) * scaleOfB));

    return largest;
}

// Lists every file and folder below the folder, recursively, as its relative path plus its size in
// bytes. Comparing two listings therefore catches any file that is added, removed or resized,
// though not one rewritten at the same size.
juce::StringArray folderListing (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        names.add (file.getRelativePathFrom (folder) + " " + juce::String (file.getSize()));

    // Case-sensitive sort, so two listings of the same folder compare equal whatever order the
    // file system returns.
    names.sort (false);
    return names;
}

// Writes a user preset file named after the preset, with root PlinketState and a presetName
// attribute. The params text is inserted verbatim, so an empty string gives a preset with no PARAM
// elements.
void writeUserPreset (const juce::String& name, const juce::String& params)
{
    const auto folder = userPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile (name + ".xml")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlinketState presetName=\"" + name
                                       + "\">\n" + params + "</PlinketState>\n"));
}

// Names each parameterised instance after its case, so a failure reads as, say,
// AmountZero/StereoPlaying. Google Test accepts only letters, digits and underscores here, which
// the case names keep to.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

// The transport and block size are kept as text because they are passed straight on as
// command-line arguments.
struct PassThroughCase
{
    const char* name;
    int numChannels;
    double sampleRate;
    const char* transport;
    const char* blockSize;
};

class AmountZero : public ::testing::TestWithParam<PassThroughCase>
{
};

TEST_P (AmountZero, ReproducesTheInputThroughTheHostedPlugin)
{
    const auto& testCase = GetParam();
    const auto folder = makeScratchFolder();
    const auto input = folder.getChildFile ("input.wav");
    const auto output = folder.getChildFile ("output.wav");
    // 1.5 seconds of audio. At 44100 Hz that is 66150 samples, which is not a multiple of 512, so
    // the last block is partial; at 48000 Hz it is 72000 samples, exactly 720 blocks of 100.
    const auto signal = makeRevealingSignal (testCase.numChannels, (int) (1.5 * testCase.sampleRate));
    plinket::test::writeFloatWav (input, signal, testCase.sampleRate);

    const auto result =
        runRenderer ({ input.getFullPathName(), "-o", output.getFullPathName(), "--set", "pk_amount=0", "--transport",
                       testCase.transport, "--block-size", testCase.blockSize, "--quiet" });
    ASSERT_EQ (result.exitCode, 0) << result.printed;

    const auto rendered = readWav (output);
    EXPECT_EQ (rendered.bitsPerSample, 24);
    // The input is written at 32 bits, but the renderer is expected to write 24-bit output at the
    // input's own sample rate.
    EXPECT_EQ (rendered.sampleRate, testCase.sampleRate);
    ASSERT_EQ (rendered.samples.getNumChannels(), testCase.numChannels);
    ASSERT_EQ (rendered.samples.getNumSamples(), signal.getNumSamples());
    EXPECT_LE (largestDifference (rendered.samples, signal, 1.0f), outputTolerance);
}

// One stereo case with the transport playing and power-of-two blocks, and one mono case with the
// transport stopped and blocks of 100.
INSTANTIATE_TEST_SUITE_P (PlinketRender, AmountZero,
                          ::testing::Values (PassThroughCase{ "StereoPlaying", 2, 44100.0, "playing", "512" },
                                             PassThroughCase{ "MonoStoppedOddBlocks", 1, 48000.0, "stopped", "100" }),
                          caseName<PassThroughCase>);

// The byte comparison covers the header too, so a change in length or format counts as a
// difference just as a changed sample does.
TEST (PlinketRender, SameSeedRendersIdenticalBytesAndOtherSeedsDiffer)
{
    const auto folder = makeScratchFolder();
    const auto render = [&] (const char* seed, const char* fileName)
    {
        const auto file = folder.getChildFile (fileName);
        const auto result = runRenderer ({ "--bars", "2", "--set", "pk_amount=1", "--set", "pk_reverse=0.5", "--seed",
                                           seed, "-o", file.getFullPathName(), "--quiet" });
        EXPECT_EQ (result.exitCode, 0) << result.printed;

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    };

    const auto first = render ("7", "first.wav");
    const auto again = render ("7", "again.wav");
    const auto otherSeed = render ("8", "other.wav");

    // Without this check, two failed renders would both load as empty blocks and pass as
    // identical.
    ASSERT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == again);
    EXPECT_FALSE (first == otherSeed);
}

// The same preset, settings, seed and transport through the VST3 and the LV2
// build, each loaded by its own format's hosting, write the same file. Mix and
// gain stay at their defaults: JUCE's LV2 wrapper prepares the plug-in before
// the host hands it any value, so there the output's mix and gain glide from
// their defaults over the first milliseconds.
TEST (PlinketRender, BothFormatsRenderTheSameBytes)
{
    const auto folder = makeScratchFolder();
    const auto render = [&] (const char* format)
    {
        const auto file = folder.getChildFile (juce::String (format) + ".wav");
        const auto result =
            runRenderer ({ "--format", format, "--bars", "2", "--bpm", "97.5", "--preset", "Popcorn", "--set",
                           "pk_glide=0.25", "--seed", "321", "-o", file.getFullPathName(), "--quiet" });
        EXPECT_EQ (result.exitCode, 0) << result.printed;

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    };

    const auto vst3 = render ("vst3");
    const auto lv2 = render ("lv2");
    ASSERT_GT (vst3.getSize(), 0u);
    EXPECT_TRUE (vst3 == lv2);
}

// Any "FOLDER" in the arguments is replaced by the scratch folder's path before the renderer is
// run.
struct BadRequest
{
    const char* name;
    std::vector<juce::String> arguments;
    const char* expectedMessage;
};

class BadRequests : public ::testing::TestWithParam<BadRequest>
{
};

// An earlier render's output is already there: a failed render must leave it
// alone and add nothing beside it.
TEST_P (BadRequests, ExitWithOneClearLineAndWriteNothing)
{
    const auto& request = GetParam();
    const auto folder = makeScratchFolder();
    const auto output = folder.getChildFile ("out.wav");
    // Seeds the output path with text, so the test can prove that a failed render neither
    // overwrites nor deletes it.
    ASSERT_TRUE (output.replaceWithText ("previous render"));
    // Gives UnreadableInput a file that exists but is not audio, so that case reaches the read
    // error rather than the missing-file error.
    ASSERT_TRUE (folder.getChildFile ("not-audio.wav").replaceWithText ("just text"));
    const auto before = folderListing (folder);

    // The request's arguments go after these defaults, so a case such as OutputFolderMissing gives
    // a second -o.
    juce::StringArray arguments{ "-o", output.getFullPathName(), "--quiet" };
    for (auto argument : request.arguments)
        arguments.add (argument.replace ("FOLDER", folder.getFullPathName()));

    const auto result = runRenderer (arguments);

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.printed.contains (request.expectedMessage)) << result.printed;
    // After trailing whitespace is trimmed, no newline may remain, which means the renderer
    // printed exactly one line.
    EXPECT_EQ (result.printed.trim().indexOfChar ('\n'), -1) << result.printed;
    EXPECT_EQ (folderListing (folder), before);
    EXPECT_EQ (output.loadFileAsString(), "previous render");
}

// Each expected message is matched as a substring, so the renderer must print exactly these words,
// including the suggested ID and the allowed range.
INSTANTIATE_TEST_SUITE_P (
    PlinketRender, BadRequests,
    ::testing::Values (
        BadRequest{ "MissingInput", { "FOLDER/missing.wav" }, "does not exist" },
        BadRequest{ "UnreadableInput", { "FOLDER/not-audio.wav" }, "cannot read" },
        BadRequest{ "UnknownPreset", { "--preset", "No Such Preset" }, "unknown preset \"No Such Preset\"" },
        BadRequest{ "UnknownParameter",
                    { "--set", "pk_amout=1" },
                    "unknown parameter ID \"pk_amout\" (did you mean \"pk_amount\"?)" },
        BadRequest{ "ValueAboveRange", { "--set", "pk_amount=1.5" }, "pk_amount (Plinket Amount), which takes 0 to 1" },
        BadRequest{ "ValueBelowRange", { "--set", "gain=-30" }, "gain (Output), which takes -24 to 12" },
        BadRequest{ "FractionForWholeNumbers", { "--set", "pk_repeats=2.5" }, "takes 1 to 16, whole numbers" },
        BadRequest{ "UnknownChoice", { "--set", "pk_rate=1/64" }, "0 \"1/4\", 1 \"1/8\"" },
        BadRequest{ "SettingWithoutValue", { "--set", "pk_amount" }, "--set takes ID=VALUE" },
        BadRequest{ "SeedOutOfRange", { "--seed", "0" }, "pk_seed (Plinket Seed), which takes 1 to 9999" },
        BadRequest{ "TempoNotANumber", { "--bpm", "fast" }, "--bpm takes a number" },
        BadRequest{ "OutputFolderMissing", { "-o", "FOLDER/missing/out.wav" }, "does not exist" },
        BadRequest{ "PictureIntoAFolder", { "--png", "FOLDER" }, "it is a folder" },
        BadRequest{ "UnknownFormat", { "--format", "aax" }, "--format takes \"vst3\" or \"lv2\", not \"aax\"" }),
    caseName<BadRequest>);

TEST (PlinketRender, UnknownPresetNamesTheCloseOnes)
{
    writeUserPreset ("Stutter Test", "");
    const auto output = makeScratchFolder().getChildFile ("out.wav");

    // "Stuter Tset" is a near miss of the user preset written above, and the failure must suggest
    // it.
    const auto result = runRenderer ({ "--preset", "Stuter Tset", "-o", output.getFullPathName() });

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.printed.contains ("did you mean \"Stutter Test\"?")) << result.printed;
    EXPECT_FALSE (output.exists());
}

// The preset's values are in parameter units (gain in dB), the plug-in's
// bypass is never taken from a preset, and an untouched pass is exact: so the
// output is the input scaled by -6 dB and nothing else. A value that is not a
// number is passed over, as the plug-in passes it over when it loads the file.
TEST (PlinketRender, PresetFileIsAppliedInParameterUnits)
{
    const std::pair<const char*, const char*> presets[]{
        { "Quiet Pass", "  <PARAM id=\"pk_amount\" value=\"0.0\"/>\n"
                        "  <PARAM id=\"gain\" value=\"-6.0\"/>\n"
                        "  <PARAM id=\"bypass\" value=\"1.0\"/>\n" },
        { "Damaged Pass", "  <PARAM id=\"pk_amount\" value=\"0.0\"/>\n"
                          "  <PARAM id=\"gain\" value=\"nan\"/>\n"
                          "  <PARAM id=\"gain\" value=\"-6.0\"/>\n" },
    };

    for (const auto& [name, params] : presets)
    {
        SCOPED_TRACE (name);
        writeUserPreset (name, params);
        const auto folder = makeScratchFolder();
        const auto input = folder.getChildFile ("input.wav");
        const auto output = folder.getChildFile ("output.wav");
        const auto signal = makeRevealingSignal (2, 48000);
        plinket::test::writeFloatWav (input, signal, 48000.0);

        // The preset is asked for in lower case, so this also checks that the renderer finds
        // presets whatever their case.
        const auto result = runRenderer ({ input.getFullPathName(), "--preset", juce::String (name).toLowerCase(), "-o",
                                           output.getFullPathName(), "--quiet" });
        ASSERT_EQ (result.exitCode, 0) << result.printed;

        const auto rendered = readWav (output);
        ASSERT_EQ (rendered.samples.getNumSamples(), signal.getNumSamples());
        // -6 dB as a linear factor, 10^(-6/20), about 0.501. A full-scale 0.8 sample should
        // therefore come out near 0.40.
        EXPECT_LE (largestDifference (rendered.samples, signal, std::pow (10.0f, -6.0f / 20.0f)), outputTolerance);
    }
}

TEST (PlinketRender, WritesThePictureBesideTheAudioOrWhereAsked)
{
    const auto folder = makeScratchFolder();
    const auto output = folder.getChildFile ("loop.wav");
    const auto elsewhere = folder.getChildFile ("elsewhere.png");

    // The first run gives no --png, so its picture is expected beside the audio as loop.png; the
    // second run asks for elsewhere.png.
    ASSERT_EQ (runRenderer ({ "--bars", "1", "-o", output.getFullPathName(), "--quiet" }).exitCode, 0);
    ASSERT_EQ (
        runRenderer ({ "--bars", "1", "-o", output.getFullPathName(), "--png", elsewhere.getFullPathName(), "--quiet" })
            .exitCode,
        0);

    for (const auto& picture : { output.withFileExtension ("png"), elsewhere })
    {
        const auto image = juce::ImageFileFormat::loadFrom (picture);
        ASSERT_TRUE (image.isValid()) << picture.getFullPathName();
        EXPECT_EQ (image.getWidth(), 1600);
        EXPECT_EQ (image.getHeight(), 720);
    }
}

TEST (PlinketRender, ListsParametersWithRangesChoicesAndDefaults)
{
    const auto result = runRenderer ({ "--list-parameters" });
    ASSERT_EQ (result.exitCode, 0) << result.printed;

    // Checks one line of each kind: an ID, a continuous range, a choice with its index, a default
    // choice, the output range in dB, the bypass, a whole-number range and an on/off default.
    for (const auto* expected : { "pk_amount", "0 to 1", "6 \"FREE\"", "1 (\"1/8\")", "-24 to 12", "bypass",
                                  "1 to 9999, whole numbers", "1 (\"On\")" })
        EXPECT_TRUE (result.printed.contains (expected)) << expected << " missing from:\n" << result.printed;
}

TEST (PlinketRender, ListsUserPresets)
{
    writeUserPreset ("Listed Preset", "");

    const auto result = runRenderer ({ "--list-presets" });

    ASSERT_EQ (result.exitCode, 0) << result.printed;
    // The two leading spaces and the newline check the listing's indentation and line ending, not
    // just the name.
    EXPECT_TRUE (result.printed.contains ("  Listed Preset\n")) << result.printed;
}
} // namespace
