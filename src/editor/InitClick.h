#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A popup-menu click (right button, or left button with Ctrl) asks a control
// for its init menu instead of operating it.
inline bool isInitMenuClick (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}
