#pragma once

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A labelled switch that glows in its own colour while on.
class HoldPill : public juce::ToggleButton
{
public:
    juce::Colour colour = palette::accent;
    juce::String label = "HOLD";

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
