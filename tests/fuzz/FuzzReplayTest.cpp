#include "FuzzChecks.h"

#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fuzzFolder{ PLINKET_FUZZ_DIR };

juce::Array<juce::File> inputsIn (const juce::String& relativeFolder)
{
    auto files = fuzzFolder.getChildFile (relativeFolder).findChildFiles (juce::File::findFiles, false);
    files.removeIf ([] (const juce::File& file) { return file.getFileName().startsWithChar ('.'); });
    files.sort();
    return files;
}

using Check = std::string (*) (const std::uint8_t*, std::size_t);

void replay (const juce::Array<juce::File>& inputs, Check check)
{
    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes)) << input.getFullPathName();
        EXPECT_EQ (check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
            << input.getFullPathName();
    }
}
} // namespace

// The seed corpus and every input a fuzzer ever broke a promise with, replayed
// on each build so a fixed fault stays fixed.
TEST (FuzzReplay, StateBlobsKeepEveryPromise)
{
    const auto seeds = inputsIn ("corpus/state");
    ASSERT_FALSE (seeds.isEmpty());
    replay (seeds, plinket::fuzz::checkStateRestore);
    replay (inputsIn ("regressions/state"), plinket::fuzz::checkStateRestore);
}

TEST (FuzzReplay, PresetFilesKeepEveryPromise)
{
    const auto seeds = inputsIn ("corpus/preset");
    ASSERT_FALSE (seeds.isEmpty());
    replay (seeds, plinket::fuzz::checkPresetFileLoad);
    replay (inputsIn ("regressions/preset"), plinket::fuzz::checkPresetFileLoad);
}

// Seeds are only worth mutating if they are real: blobs an instance saved and
// files the preset library wrote, each of which an instance accepts.
TEST (FuzzReplay, SeedsAreAcceptedAsTheyAre)
{
    for (const auto& seed : inputsIn ("corpus/state"))
    {
        juce::MemoryBlock blob;
        seed.loadFileAsData (blob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (xml != nullptr && xml->hasTagName ("PlinketState")) << seed.getFileName();
    }

    for (const auto& seed : inputsIn ("corpus/preset"))
    {
        PlinketAudioProcessor processor;
        EXPECT_TRUE (processor.loadPresetFile (seed, false)) << seed.getFileName();
    }
}
