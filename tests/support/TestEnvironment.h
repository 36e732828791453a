#pragma once

#include <juce_events/juce_events.h>

namespace plinket::test
{
// Points HOME at a fresh temporary folder, so the preset library and every
// other per-user file the plug-in touches stay out of the real home folder.
// Must run before the first call that resolves a user folder.
void useTemporaryHome();

// The temporary home folder chosen by useTemporaryHome().
juce::File temporaryHome();

// Runs the message loop for a while, so posted calls get delivered.
void pumpMessages (int milliseconds = 50);
} // namespace plinket::test
