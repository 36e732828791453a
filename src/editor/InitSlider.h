#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A knob whose popup-menu click calls onInit instead of grabbing the knob.
class InitSlider : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onInit;
};
