#pragma once

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent titled frame that groups controls; its children draw over it.
class SectionPanel : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    juce::String title;
    juce::Colour colour = palette::accent;
};
