#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Geometry and drawing shared by the pill-shaped toggles.
namespace pill
{
// The pill's body: the bounds less one pixel all round, never negative.
juce::Rectangle<float> bodyOf (const juce::Component& component);

// Half the body's height, so both ends are half circles.
float cornerOf (juce::Rectangle<float> body);

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
               juce::Colour colour);

// The outline of the hold and on pills: a lit pill is framed in its own colour
// whatever the pointer does; an unlit one brightens under the pointer.
void drawToggleOutline (juce::Graphics& g, juce::Rectangle<float> body, bool on, bool highlighted,
                        juce::Colour litColour);

// The fill of an unlit hold or on pill.
juce::Colour unlitFill();
} // namespace pill
