/*
 * Handles the renderer's audio input and output. It reads a mono or stereo WAV or AIFF into
 * floats, checks in advance that an output path can be written, encodes a buffer as 24-bit WAV in
 * memory, and writes a set of encoded blocks so that they replace their targets together. Each
 * failure is reported by throwing RenderError with the path in its message. A caller can check the
 * targets before rendering, encode each result, and then hand all the blocks to writeFilesTogether
 * at once.
 */
#include "AudioFiles.h"

#include "RenderError.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int outputBitDepth = 24;
constexpr int maximumChannels = 2;

// Longer files would not fit comfortably in memory as floats.
constexpr double maximumSeconds = 30.0 * 60.0;
} // namespace

AudioClip readAudioFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (! file.existsAsFile())
        throw RenderError ("the input file " + path + " does not exist");

    // Registers the formats built into JUCE, WAV and AIFF among them; createReaderFor gives null
    // when none of them recognises the file.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        throw RenderError ("cannot read " + path + ": not a WAV or AIFF file, or not readable");

    if (reader->numChannels < 1 || reader->numChannels > maximumChannels)
        throw RenderError (path + " has " + juce::String (reader->numChannels)
                           + " channels; Plinket takes mono or stereo audio");

    if (reader->lengthInSamples <= 0)
        throw RenderError (path + " holds no audio");

    // Compares in samples at the file's own rate: at 48 kHz the limit is 86,400,000 samples.
    if ((double) reader->lengthInSamples > maximumSeconds * reader->sampleRate)
        throw RenderError (path + " is longer than 30 minutes");

    AudioClip clip;
    clip.sampleRate = reader->sampleRate;
    clip.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    // Reads the whole file from its start into the buffer at offset 0; the two flags request the
    // reader's left and right channels.
    if (! reader->read (&clip.samples, 0, clip.samples.getNumSamples(), 0, true, true))
        throw RenderError ("cannot read the audio in " + path);

    return clip;
}

void checkCanWrite (const juce::File& target)
{
    const auto folder = target.getParentDirectory();

    if (target.isDirectory())
        throw RenderError ("cannot write " + target.getFullPathName() + ": it is a folder");

    if (! folder.isDirectory())
        throw RenderError ("cannot write " + target.getFullPathName() + ": the folder " + folder.getFullPathName()
                           + " does not exist");

    // An existing target must be writable itself as well as its folder, because it will be
    // replaced.
    if (! folder.hasWriteAccess() || (target.exists() && ! target.hasWriteAccess()))
        throw RenderError ("cannot write " + target.getFullPathName() + ": permission denied");
}

juce::MemoryBlock encodeWav24 (const juce::AudioBuffer<float>& samples, double sampleRate)
{
    juce::MemoryBlock encoded;
    // false makes the stream write into encoded from its start rather than appending to it.
    auto stream = std::make_unique<juce::MemoryOutputStream> (encoded, false);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), outputBitDepth, {}, 0));

    // The writer is null when the WAV format rejects the rate or channel count.
    if (writer == nullptr)
        throw RenderError ("cannot encode a " + juce::String (sampleRate) + " Hz WAV file");

    // Released only after the null check, because the writer takes ownership only when it was
    // created; on failure the unique_ptr still deletes the stream.
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    // Deleting the writer also deletes the stream, so encoded holds the complete file only from
    // here on.
    writer.reset(); // finishes the header
    return encoded;
}

void writeFilesTogether (const std::vector<std::pair<juce::File, juce::MemoryBlock>>& files)
{
    std::vector<std::unique_ptr<juce::TemporaryFile>> written;

    for (const auto& [target, data] : files)
    {
        // The temporary is named beside its target and deleted when destroyed, so if a later write
        // throws, the temporaries already written go away with written.
        auto temporary = std::make_unique<juce::TemporaryFile> (target);
        if (! temporary->getFile().replaceWithData (data.getData(), data.getSize()))
            throw RenderError ("cannot write " + target.getFullPathName());

        written.push_back (std::move (temporary));
    }

    // Index pairs each temporary with its entry in files, since both were filled in the same
    // order.
    for (size_t index = 0; index < written.size(); ++index)
        if (! written[index]->overwriteTargetFileWithTemporary())
            throw RenderError ("cannot replace " + files[index].first.getFullPathName());
}
