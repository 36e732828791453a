/*
 * Shared drawing for the pill toggles: each pill takes its body and corner from here, then draws
 * its own fill and content between the outline and the text helpers.
 */
#include "editor/PillShape.h"

#include "editor/Palette.h"

namespace pill
{
juce::Rectangle<float> bodyOf (const juce::Component& component)
{
    // Shrinking by one pixel leaves room for the outline stroke inside the component's bounds.
    return component.getLocalBounds().toFloat().reduced (1.0f);
}

float cornerOf (juce::Rectangle<float> body)
{
    return body.getHeight() * 0.5f;
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
               juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (juce::FontOptions (height, juce::Font::bold));
    // Text that does not fit is cut short with an ellipsis.
    g.drawText (text, area, juce::Justification::centred, true);
}

void drawToggleOutline (juce::Graphics& g, juce::Rectangle<float> body, bool on, bool highlighted,
                        juce::Colour litColour)
{
    if (on)
        g.setColour (litColour);
    else
        g.setColour (highlighted ? palette::outline.brighter (0.35f) : palette::outline);

    // The half-pixel inset keeps the stroke within the body; a lit pill gets the thicker 1.5 line.
    g.drawRoundedRectangle (body.reduced (0.5f), cornerOf (body), on ? 1.5f : 1.0f);
}

juce::Colour unlitFill()
{
    return palette::panel.brighter (0.08f);
}
} // namespace pill
