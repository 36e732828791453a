#pragma once

#include "support/XErrorsIgnored.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plinket::test
{
// What the X server shows in an area of a top-level component's window, child
// windows included, so a plug-in editor embedded by the host is captured the
// way the user sees it. Returns an invalid image when there is no X display or
// the area cannot be read.
juce::Image captureOnScreen (juce::Component& topLevel, juce::Rectangle<int> areaInTopLevel);

// A left click at a point of a top-level component's window, delivered by the X
// server to the innermost window there, so a plug-in editor embedded by the
// host receives it the way it receives the user's. False when it could not be sent.
bool clickOnScreen (juce::Component& topLevel, juce::Point<int> pointInTopLevel);
} // namespace plinket::test
