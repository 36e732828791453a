#pragma once

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The power switch: a dot and "ON", lit in its colour while the effect runs.
class OnPill : public juce::ToggleButton
{
public:
    juce::Colour colour = palette::accent;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
