/*
 * Draws the hint as a rounded, nearly opaque panel with a thin outline and bold italic centred
 * text. Nothing is drawn while the text is empty.
 */
#include "editor/HintPill.h"

#include "editor/Palette.h"

#include <algorithm>

namespace
{
const juce::Colour hintTextColour{ 0xff968ea8 };
}

HintPill::HintPill()
{
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
}

void HintPill::paint (juce::Graphics& g)
{
    if (hintText.isEmpty())
        return;

    const auto bounds = getLocalBounds().toFloat();
    // A corner radius of half the height rounds both ends into semicircles.
    const auto corner = bounds.getHeight() * 0.5f;

    g.setColour (palette::panel.withAlpha (0.92f));
    g.fillRoundedRectangle (bounds, corner);

    g.setColour (palette::outline.withAlpha (0.9f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);

    g.setColour (hintTextColour);
    g.setFont (juce::FontOptions (11.0f, juce::Font::bold | juce::Font::italic));
    // The text is inset 12 pixels on each side and its width is clamped at zero, so a pill
    // narrower than 24 pixels gets an empty box rather than a negative one.
    g.drawText (hintText, juce::Rectangle<int> (12, 0, std::max (getWidth() - 24, 0), getHeight()),
                juce::Justification::centred, true);
}
