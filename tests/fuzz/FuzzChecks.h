#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plinket::fuzz
{
// Restores the bytes as a saved project state into a fresh instance. A blob
// the framework cannot read, or whose root is not "PlinketState", must change
// nothing; any other must leave an instance with every parameter in range, a
// usable scale and name, finite audio, and a state that saves and restores
// unchanged. Returns what broke, or an empty text when everything held.
std::string checkStateRestore (const std::uint8_t* data, std::size_t size);

// Writes the bytes to a preset file and loads it into a fresh instance. A file
// that is not XML with a "PlinketState" root must be refused and change
// nothing; any other must be applied without touching bypass, leave every
// parameter in range, match its new baseline and produce finite audio.
// Returns what broke, or an empty text when everything held.
std::string checkPresetFileLoad (const std::uint8_t* data, std::size_t size);
} // namespace plinket::fuzz
