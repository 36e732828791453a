/*
 * Runs fuzzed bytes through a processor as a saved project state or as a preset file, and returns
 * the first broken promise as text, or an empty string when all held. Each check decides from the
 * bytes alone whether they should be accepted, then pushes the instance off its defaults,
 * snapshots it, applies the bytes and runs the posted calls. A refused input must leave the
 * snapshot equal. An accepted one must pass the soundness, round-trip and audio checks. The
 * instances passed in may carry state from earlier inputs.
 */
#include "FuzzChecks.h"
#include "FuzzerMain.h"

#include "core/StoredXmlText.h"
#include "processor/PlinketAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace plinket::fuzz
{
namespace
{
// Returned whenever test::runPostedCalls reports false, which ends the check at that point.
const std::string unanswered = "the message thread never delivered the calls posted to it";

// Holds what a restore or load may change. Values follow the order of getParameters and skip any
// parameter that is not ranged.
struct InstanceSnapshot
{
    std::vector<float> values;
    juce::String presetName;
    bool presetIsFactory = true;
    float uiScale = 1.0f;

    // std::equal is given both ranges, so snapshots with different value counts compare unequal
    // instead of reading past the shorter one.
    bool operator== (const InstanceSnapshot& other) const
    {
        // Exact comparison is the point: a refused input must change nothing at all.
        return std::equal (values.begin(), values.end(), other.values.begin(), other.values.end(),
                           [] (float a, float b) { return juce::exactlyEqual (a, b); })
               && presetName == other.presetName && presetIsFactory == other.presetIsFactory
               && juce::exactlyEqual (uiScale, other.uiScale);
    }
};

// Parameter values are read as raw atomics, not through getValue, so a change that has reached
// only the state tree still shows.
InstanceSnapshot snapshotOf (PlinketAudioProcessor& processor)
{
    InstanceSnapshot snapshot;
    // In parameter units, as the audio thread reads them.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            snapshot.values.push_back (
                processor.getParameterState().getRawParameterValue (ranged->getParameterID())->load());
    snapshot.presetName = processor.getPresets().getPresetName();
    snapshot.presetIsFactory = processor.getPresets().isFactoryPreset();
    snapshot.uiScale = processor.getUiScale();
    return snapshot;
}

// An instance that differs from a fresh one everywhere, so that any change a
// refused input makes shows.
void moveAwayFromDefaults (PlinketAudioProcessor& processor)
{
    // Each normalised value moves at least 0.3 from its default: a default of 0.0 becomes 0.8, and
    // a default of 0.5 or 1.0 becomes 0.2.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
    processor.getPresets().setPresetIdentity ("Before", false);
    processor.setUiScale (0.9f);
}

// Readable as the product reads it: text the framework's XML reader can be
// trusted with (see isSafeStoredXmlText), then a "PlinketState" root.
bool holdsReadableState (const std::uint8_t* data, int sizeInBytes)
{
    // Blobs of eight bytes or fewer skip the text check and go straight to getXmlFromBinary.
    if (sizeInBytes > 8)
    {
        // Bytes 4 to 7 give the text length. Only the smaller of that and the bytes present is
        // checked: a 20-byte blob claiming 100 has 12 bytes checked.
        const auto length = (int) juce::ByteOrder::littleEndianInt (data + 4);
        if (! isSafeStoredXmlText (reinterpret_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)))
            return false;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    return xml != nullptr && xml->hasTagName ("PlinketState");
}

// Reports the first fault it finds, in order: a normalised value that is NaN, infinite or outside
// 0 to 1, then the scale, then the preset name.
std::string describeUnsoundInstance (PlinketAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "parameter '" + parameter->getName (100).toStdString() + "' holds " + std::to_string (value);
    }

    const auto scale = processor.getUiScale();
    // Written as a negated range test so that a NaN scale fails it too.
    if (! (scale >= 0.6f && scale <= 1.3f))
        return "scale " + std::to_string (scale);

    if (processor.getPresets().getPresetName().isEmpty())
        return "empty preset name";

    return {};
}

std::string describeNonFiniteAudio (PlinketAudioProcessor& processor)
{
    // The lowest rate the engine runs at keeps its ten-second ring, and so each
    // fuzzing run, small.
    constexpr int blockSize = 64;
    // Leaves the instance prepared at 8000 Hz with 64-sample blocks for whatever runs next.
    processor.prepareToPlay (8000.0, blockSize);
    // A reused instance keeps what it recorded before; a restored state must
    // sound the same wherever it lands.
    processor.reset();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Eight blocks of 64 give 512 samples, rising from -0.9 toward 0.9; sample 256 gives
            // -0.9 + 1.8 × 256 / 512 = 0. The right channel is the mirror image.
            const float ramp = -0.9f + 1.8f * (float) (block * blockSize + i) / (8.0f * blockSize);
            buffer.setSample (0, i, ramp);
            buffer.setSample (1, i, -ramp);
        }
        // Processing is in place, so the loop refills the buffer before each block.
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return "non-finite output in block " + std::to_string (block);
    }
    return {};
}

// The framework's file stream syncs every file it closes to the disk, which
// took more of a fuzzing run than loading the preset did.
bool writeWithoutSync (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
    return out.good();
}

std::string describeRoundTripChange (PlinketAudioProcessor& processor, PlinketAudioProcessor& copy)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    // The copy is reused across inputs, so the comparison also catches fields a restore fails to
    // overwrite.
    copy.setStateInformation (saved.getData(), (int) saved.getSize());
    // Also frees the posted call within the run, which libFuzzer would
    // otherwise take for a leak and run the input a second time to check.
    if (! test::runPostedCalls())
        return unanswered;
    if (snapshotOf (copy) != snapshotOf (processor))
        return "the restored state does not save and restore unchanged";
    return {};
}
} // namespace

void finishInput()
{
    abortOnProblem (test::runPostedCalls() ? std::string() : unanswered);
    juce::StringPool::getGlobalPool().garbageCollect();
}

std::string checkStateRestore (PlinketAudioProcessor& processor, PlinketAudioProcessor& copy, const std::uint8_t* data,
                               std::size_t size)
{
    // Clamped because the framework's state calls take an int size.
    const int sizeInBytes = (int) std::min (size, (std::size_t) std::numeric_limits<int>::max());
    // Decided before the processor is touched, so the verdict never depends on what the instance
    // did with the bytes.
    const bool readable = holdsReadableState (data, sizeInBytes);

    // Done before the snapshot, so a refused blob that resets anything to its default shows as a
    // change.
    moveAwayFromDefaults (processor);
    const auto before = snapshotOf (processor);

    processor.setStateInformation (data, sizeInBytes);
    if (! test::runPostedCalls())
        return unanswered;

    if (! readable)
        return snapshotOf (processor) == before ? std::string() : "a refused blob changed the instance";

    // A braced list evaluates its elements left to right. All three checks therefore run, in this
    // order, before any result is looked at, and the audio check comes last, after the round trip
    // has read the restored state.
    for (const auto& problem : { describeUnsoundInstance (processor), describeRoundTripChange (processor, copy),
                                 describeNonFiniteAudio (processor) })
        if (! problem.empty())
            return "after a restore: " + problem;
    return {};
}

std::string checkStateRestore (const std::uint8_t* data, std::size_t size)
{
    PlinketAudioProcessor instance, copy;
    return checkStateRestore (instance, copy, data, size);
}

std::string checkPresetFileLoad (PlinketAudioProcessor& processor, const std::uint8_t* data, std::size_t size)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzzed preset.xml");
    // If the file cannot be written, the input counts as passing unchecked.
    if (! writeWithoutSync (file, data, size))
        return {};

    const auto* text = reinterpret_cast<const char*> (data);
    const auto xml = isSafeStoredXmlText (text, (int) size)
                         ? juce::XmlDocument::parse (juce::String::createStringFromData (text, (int) size))
                         : nullptr;
    const bool readable = xml != nullptr && xml->hasTagName ("PlinketState");
    // Whether the load claims a factory origin comes from the low bit of the first byte. A file
    // opening with '<' (0x3C, even) loads as a user preset, and an empty file does too.
    const bool isFactory = size > 0 && (data[0] & 1) != 0;

    moveAwayFromDefaults (processor);
    const auto before = snapshotOf (processor);
    // Read separately from the snapshot, because on an accepted load only bypass must stay as it
    // was.
    const auto bypassBefore = processor.getBypassParameter()->getValue();

    const bool loaded = processor.getPresets().loadPresetFile (file, isFactory);

    // Mismatches count in both directions: a stray load and a wrongful refusal are both failures.
    if (loaded != readable)
        return loaded ? "a file that is not a preset was loaded" : "a readable preset file was refused";

    if (! loaded)
        return snapshotOf (processor) == before ? std::string() : "a refused file changed the instance";

    if (! juce::exactlyEqual (processor.getBypassParameter()->getValue(), bypassBefore))
        return "loading a preset changed bypass";
    if (processor.getPresets().isFactoryPreset() != isFactory)
        return "the preset origin is not the caller's";
    if (! processor.getPresets().matchesBaseline())
        return "the loaded preset does not match its own baseline";

    for (const auto& problem : { describeUnsoundInstance (processor), describeNonFiniteAudio (processor) })
        if (! problem.empty())
            return "after a load: " + problem;
    return {};
}

std::string checkPresetFileLoad (const std::uint8_t* data, std::size_t size)
{
    PlinketAudioProcessor instance;
    return checkPresetFileLoad (instance, data, size);
}
} // namespace plinket::fuzz
