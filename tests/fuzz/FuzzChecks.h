#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PlinketAudioProcessor;

namespace plinket::fuzz
{
// Ends a fuzzed input: the posted calls run, as a host's message thread runs
// them between two calls into the plug-in (the framework's timer messages would
// otherwise pile up in a fuzzing process that never runs its message loop, and
// make libFuzzer suspect a leak after every input), and the framework's pool of
// identifier names lets go of the names nothing holds any more, as it does by
// itself every 30 seconds. Every attribute name a fuzzed file makes up stays in
// that pool until then, so without this more than half the inputs end with
// more blocks allocated than freed, which libFuzzer answers by running the
// input again and then scanning the whole heap for leaks: more than half of
// the preset fuzzer's time.
void finishInput();

// Restores the bytes as a saved project state into the instance, as a host
// does on project load. A blob the framework cannot read, or whose root is not
// "PlinketState", must change nothing; any other must leave an instance with
// every parameter in range, a usable scale and name, finite audio, and a state
// that saves and restores unchanged (into the second instance). Returns what
// broke, or an empty text when everything held.
std::string checkStateRestore (PlinketAudioProcessor& instance, PlinketAudioProcessor& copy, const std::uint8_t* data,
                               std::size_t size);
std::string checkStateRestore (const std::uint8_t* data, std::size_t size);

// Writes the bytes to a preset file and loads it into the instance. A file that
// is not XML with a "PlinketState" root must be refused and change nothing; any
// other must be applied without touching bypass, leave every parameter in
// range, match its new baseline and produce finite audio. Returns what broke,
// or an empty text when everything held.
std::string checkPresetFileLoad (PlinketAudioProcessor& instance, const std::uint8_t* data, std::size_t size);
std::string checkPresetFileLoad (const std::uint8_t* data, std::size_t size);

// What a host session decoded from fuzzed bytes did and reached.
struct AudioPathReport
{
    std::string problem;              // empty when every promise held
    std::uint32_t eventKindsSeen = 0; // bit k set once the published event kind was k
    bool stepEffectSeen = false;      // an event with repeat mode off
    bool declickedRepeatSeen = false; // a repeat event with declick on
    std::uint64_t outputHash = 0;     // of every output sample, to compare replays
};

// The sample rate a session decoded from these bytes is prepared at.
double audioPathSampleRate (const std::uint8_t* data, std::size_t size);

// Plays the bytes as a host session on the instance: prepareToPlay, then blocks
// of any size and channel count with parameter changes, transport moves,
// bypass toggles, resets and re-preparations between them, and input samples
// of any value. While bypass is off no output sample is non-finite and none
// after the fade back from bypass leaves ±1; a block bypassed after the fade
// comes back exactly as it went in. The instance is first brought to the same
// starting point whatever it played before, so a session replays identically
// on a fresh instance and on one that played other sessions.
AudioPathReport playAudioPath (PlinketAudioProcessor& instance, const std::uint8_t* data, std::size_t size);
std::string checkAudioPath (const std::uint8_t* data, std::size_t size);
} // namespace plinket::fuzz
