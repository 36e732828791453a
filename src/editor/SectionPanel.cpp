/*
 * Paints a translucent rounded panel, an outline in the section colour, and the title in that
 * colour.
 */
#include "editor/SectionPanel.h"

namespace
{
constexpr float cornerSize = 14.0f;
}

void SectionPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (palette::panel.withAlpha (0.72f));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (colour.withAlpha (0.45f));
    g.drawRoundedRectangle (bounds.reduced (0.75f), cornerSize, 1.5f);

    g.setColour (colour);
    g.setFont (juce::FontOptions (17.0f, juce::Font::bold));
    // The title box leaves 90 pixels free on the right and ends text that does not fit with an
    // ellipsis.
    g.drawText (title, juce::Rectangle<int> (18, 10, getWidth() - 90, 22), juce::Justification::centredLeft, true);
}
