/*
 * Paints the switch as a pill faintly tinted in its own colour while on and unlit while off. Its
 * label is drawn in that colour when on and muted when off.
 */
#include "editor/HoldPill.h"

#include "editor/PillShape.h"

void HoldPill::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = getToggleState();
    const auto body = pill::bodyOf (*this);

    g.setColour (on ? colour.withAlpha (0.3f) : pill::unlitFill());
    g.fillRoundedRectangle (body, pill::cornerOf (body));

    pill::drawToggleOutline (g, body, on, shouldDrawButtonAsHighlighted, colour);
    pill::drawText (g, label, getLocalBounds(), 9.0f, on ? colour : palette::muted);
}
