#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bypass switch: a yellow pill reading "BYPASS" while the effect is bypassed.
class BypassPill : public juce::ToggleButton
{
protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
