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

TEST (FuzzReplay, AudioSessionsKeepEveryPromise)
{
    const auto seeds = inputsIn ("corpus/audio");
    ASSERT_FALSE (seeds.isEmpty());
    replay (seeds, plinket::fuzz::checkAudioPath);
    replay (inputsIn ("regressions/audio"), plinket::fuzz::checkAudioPath);
}

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

plinket::fuzz::AudioPathReport play (PlinketAudioProcessor& instance, const juce::MemoryBlock& bytes)
{
    return plinket::fuzz::playAudioPath (instance, static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
}
} // namespace

// The audio fuzzer reuses its instances; a session it breaks must break the
// same way when replayed alone, or its crash input is worthless.
TEST (FuzzReplay, AudioSessionsSoundTheSameOnAReusedInstance)
{
    const auto seeds = inputsIn ("corpus/audio");
    PlinketAudioProcessor reused;
    for (int i = 0; i < seeds.size(); ++i)
    {
        play (reused, bytesOf (seeds[(i + 1) % seeds.size()]));
        const auto bytes = bytesOf (seeds[i]);
        PlinketAudioProcessor fresh;
        EXPECT_EQ (play (reused, bytes).outputHash, play (fresh, bytes).outputHash) << seeds[i].getFileName();
    }
}

// Each audio seed is named after what it is there to reach.
TEST (FuzzReplay, AudioSeedsReachWhatTheyAreFor)
{
    for (const auto& seed : inputsIn ("corpus/audio"))
    {
        PlinketAudioProcessor instance;
        const auto report = play (instance, bytesOf (seed));
        const auto name = seed.getFileName();
        const auto reached = [&report] (EventKind kind)
        { return (report.eventKindsSeen & (1u << indexOf (kind))) != 0; };
        if (name.startsWith ("voices"))
        {
            EXPECT_TRUE (reached (EventKind::repeat) && reached (EventKind::reversedRepeat)
                         && reached (EventKind::pitchedRepeat) && reached (EventKind::glideRepeat))
                << name << ": " << report.eventKindsSeen;
        }
        if (name.startsWith ("tape"))
        {
            EXPECT_TRUE (reached (EventKind::tape)) << name;
        }
        if (name.startsWith ("step-effects"))
        {
            EXPECT_TRUE (report.stepEffectSeen) << name;
        }
        if (name.startsWith ("click-scan"))
        {
            EXPECT_TRUE (report.declickedRepeatSeen) << name;
        }
    }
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
        EXPECT_TRUE (processor.getPresets().loadPresetFile (seed, false)) << seed.getFileName();
    }
}
