/*
 * Draws the preset pill and turns presses into the previous, next or menu callbacks. zoneAt splits
 * the width into a fixed-width arrow zone at each end and the menu between, and mouseDown routes
 * every press through it, so the chevrons drawn near each end match where clicks step. showPreset
 * stores the upper-cased name and the clean flag that paint reads, and repaints only when one of
 * them changes.
 */
#include "editor/PresetPill.h"

#include "editor/Palette.h"

namespace
{
// Width in pixels of each end zone; the chevrons sit arrowInset from the edge, inside it, and the
// name is trimmed by textInset on both sides.
constexpr int arrowZoneWidth = 20;
constexpr float dimmedTextAlpha = 0.72f;
constexpr float fontHeight = 9.5f;
constexpr float arrowInset = 10.0f;
constexpr float textInset = 18.0f;

// direction +1 points left, -1 points right.
void drawChevron (juce::Graphics& g, juce::Point<float> centre, float direction)
{
    // With direction +1 the tip lies at centre.x - 1.6 and both arms end at centre.x + 1.6, 4
    // units above and below, so the chevron points left.
    const auto dx = 1.6f * direction;

    juce::Path chevron;
    chevron.startNewSubPath (centre.x + dx, centre.y - 4.0f);
    chevron.lineTo (centre.x - dx, centre.y);
    chevron.lineTo (centre.x + dx, centre.y + 4.0f);

    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Skips a callback the owner never set, so a press on that zone does nothing instead of throwing.
void call (const std::function<void()>& action)
{
    if (action)
        action();
}
} // namespace

void PresetPill::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The left zone is tested first, so on a pill narrower than both zones the overlap steps back.
PresetPill::Zone PresetPill::zoneAt (int x) const
{
    if (x < arrowZoneWidth)
        return Zone::previous;
    // Strictly greater: on a 100-wide pill, x 0..19 steps back, 20..80 opens the menu and 81..99
    // steps forward.
    if (x > getWidth() - arrowZoneWidth)
        return Zone::next;
    return Zone::menu;
}

void PresetPill::mouseDown (const juce::MouseEvent& event)
{
    switch (zoneAt (event.x))
    {
        case Zone::previous:
            call (onPrevious);
            break;
        case Zone::next:
            call (onNext);
            break;
        case Zone::menu:
            call (onOpenMenu);
            break;
    }
}

void PresetPill::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Half the height as corner radius makes both ends fully round; the same value gives the
    // vertical centre for the chevrons.
    const auto radius = bounds.getHeight() * 0.5f;

    g.setColour (palette::panel);
    g.fillRoundedRectangle (bounds, radius);

    g.setColour (palette::outline);
    // Reduced by half a pixel so the 1-pixel outline falls wholly inside the bounds instead of
    // being half clipped at the edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), radius, 1.0f);

    const auto centreY = bounds.getY() + radius;
    g.setColour (palette::blush);
    drawChevron (g, { bounds.getX() + arrowInset, centreY }, 1.0f);
    drawChevron (g, { bounds.getRight() - arrowInset, centreY }, -1.0f);

    g.setFont (juce::Font (juce::FontOptions (fontHeight, juce::Font::bold)));
    // The name is drawn at 0.72 alpha while the sound differs from the preset, full strength while
    // it matches.
    g.setColour (palette::text.withAlpha (clean ? 1.0f : dimmedTextAlpha));
    g.drawText (displayText, bounds.withTrimmedLeft (textInset).withTrimmedRight (textInset),
                juce::Justification::centred, false);
}

void PresetPill::showPreset (const juce::String& presetName, bool matchesPreset)
{
    const auto text = presetName.toUpperCase();

    // Compares the upper-cased text, so a new name that differs only in letter case does not
    // repaint.
    if (text == displayText && matchesPreset == clean)
        return;

    displayText = text;
    clean = matchesPreset;
    repaint();
}
