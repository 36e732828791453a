#pragma once

#include "engine/EngineChoices.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The little creature that reacts to the effect: it shakes with the amount,
// kicks and glows on every trigger, spins its eyes on reversed repeats, squashes
// on pitched ones and blinks now and then. The editor's timer calls follow() 30
// times a second; every paint draws the whole creature from the fields.
class JitterMascot : public juce::Component
{
public:
    JitterMascot();

    void paint (juce::Graphics& g) override;

    // One animation tick: the engine's flash level and event kind as the last
    // block left them, and the amount the creature shakes with.
    void follow (float flash, EventKind eventKind, float newAmount);

    // Kicked hard enough that the patch bay's cables sway with it.
    bool isKicking() const noexcept { return std::abs (kick) > 3.5f; }

    float amount = 0.5f;
    float level = 0.0f;
    float kick = 0.0f;
    float spin = 0.0f;
    float lean = 0.0f;
    EventKind mode = EventKind::none;
    float blink = 0.0f;
    double time = 0.0;
    juce::Random jitterRandom;
    juce::Random moodRandom;
    float previousFlash = 0.0f;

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
