#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plinket::test
{
// What the X server shows in an area of a top-level component's window, child
// windows included, so a plug-in editor embedded by the host is captured the
// way the user sees it. Returns an invalid image when there is no X display or
// the area cannot be read.
juce::Image captureOnScreen (juce::Component& topLevel, juce::Rectangle<int> areaInTopLevel);

// The framework ignores X errors only in a standalone application; a test
// program hosting windows has to do the same, or the first harmless error
// (a missing window-manager property under Xvfb) ends the process.
class ScopedXErrorsIgnored
{
public:
    ScopedXErrorsIgnored();
    ~ScopedXErrorsIgnored();

private:
    void* previousHandler = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedXErrorsIgnored)
};
} // namespace plinket::test
