#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the parts of a knob go for a given slider box and position; kept apart
// from the drawing so the arithmetic can be checked on its own.
struct KnobGeometry
{
    juce::Point<float> centre;
    float radius = 0.0f;
    float angle = 0.0f;
    juce::Point<float> pointer;

    // The knob sits centred in the box with a 3-unit margin; angle 0 points
    // straight up and grows clockwise.
    static KnobGeometry inBox (int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                               float rotaryEndAngle);
};

// The editor's look and feel: the palette on the framework's colour IDs, and
// knobs drawn as a shaded body with a value arc and a pointer dot.
class VezizadLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VezizadLookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
