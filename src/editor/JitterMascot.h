#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The little creature that reacts to the effect: it shakes with the amount,
// kicks and glows on every trigger, spins its eyes on reversed repeats, squashes
// on pitched ones and blinks now and then. The editor's timer writes the fields;
// every paint draws the whole creature from them.
class JitterMascot : public juce::Component
{
public:
    JitterMascot();

    void paint (juce::Graphics& g) override;

    float amount = 0.5f;
    float level = 0.0f;
    float kick = 0.0f;
    float spin = 0.0f;
    float lean = 0.0f;
    int mode = 0; // the engine's latest EventKind, as its index
    float blink = 0.0f;
    double time = 0.0;
    juce::Random jitterRandom;

private:
    struct Body
    {
        float scale, centreX, centreY, width, height, top;
    };

    Body placeBody();
    void drawHalo (juce::Graphics& g, const Body& body) const;
    void drawFeet (juce::Graphics& g, const Body& body) const;
    void drawBodyShape (juce::Graphics& g, const Body& body) const;
    void drawAntenna (juce::Graphics& g, const Body& body) const;
    void drawEye (juce::Graphics& g, juce::Point<float> centre, float radius) const;
    void drawMouth (juce::Graphics& g, const Body& body) const;
};
