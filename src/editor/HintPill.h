#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A passing hint over the controls. It starts invisible, its owner fades it in
// and out, and it never catches the mouse, so the controls under it keep working.
class HintPill : public juce::Component
{
public:
    HintPill();

    void paint (juce::Graphics& g) override;

    juce::String hintText;
};
