#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace plinket::test
{
// Points HOME at a fresh temporary folder, so the preset library and every
// other per-user file the plug-in touches stay out of the real home folder.
// Must run before the first call that resolves a user folder.
void useTemporaryHome();

// The temporary home folder chosen by useTemporaryHome().
juce::File temporaryHome();

// Runs the message loop until every call posted to the message thread so far
// has run. A test waits for what it needs, never for a time; a generous bound
// only keeps a broken test from hanging, and passing it returns false.
[[nodiscard]] bool runPostedCalls();

// Runs the message loop until `holds` returns true; false if the same generous
// bound passed first.
bool runMessagesUntil (const std::function<bool()>& holds);
} // namespace plinket::test
