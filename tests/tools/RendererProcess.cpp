/*
 * Helpers the render tests share. runRenderer starts plinket-render with the given arguments and
 * gathers everything it prints, with standard output and standard error in one stream. It kills
 * the process after two minutes. Scratch folders are created under the temporary home, and WAV
 * files are written and read with JUCE's WAV format.
 */
#include "RendererProcess.h"
#include "presets/PresetFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace plinket::test
{
namespace
{
constexpr int renderTimeoutMs = 120000;
} // namespace

RendererResult runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command{ PLINKET_RENDER_EXECUTABLE };
    command.addArray (arguments);

    juce::ChildProcess process;
    RendererResult result;

    // If the process cannot start, the test is marked as failed and the result keeps exit code -1
    // and empty output.
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "could not start " << PLINKET_RENDER_EXECUTABLE;
        return result;
    }

    // Output is read before waiting, so a child that prints a lot cannot block on a full pipe.
    result.printed = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (renderTimeoutMs))
    {
        process.kill();
        ADD_FAILURE() << "plinket-render did not finish: " << command.joinIntoString (" ");
        return result;
    }

    result.exitCode = (int) process.getExitCode();
    return result;
}

juce::File makeScratchFolder()
{
    // Picks the first name based on "render" that is not yet taken, so each call returns its own
    // empty folder.
    auto folder = temporaryHome().getNonexistentChildFile ("render", "", false);
    folder.createDirectory();
    return folder;
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Ownership of the stream passes to the writer only once the writer exists; if creation had
    // failed, the unique_ptr would still delete the stream.
    stream.release();

    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
}

WavContents readWav (const juce::File& file)
{
    WavContents contents;
    if (! file.existsAsFile())
        return contents;

    juce::WavAudioFormat wav;
    // The reader owns the stream, and deletes it even when opening fails. A missing or unreadable
    // file returns empty contents with a rate and bit depth of 0.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return contents;

    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, contents.samples.getNumSamples(), 0, true, true);
    return contents;
}

} // namespace plinket::test
