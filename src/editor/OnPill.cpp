/*
 * Paints the power pill: a tinted or unlit body, the shared toggle outline, a status dot at the
 * left and the "ON" text, all in the pill's colour while on and muted while off.
 */
#include "editor/OnPill.h"

#include "editor/PillShape.h"

void OnPill::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = getToggleState();
    const auto body = pill::bodyOf (*this);
    const auto h = body.getHeight();

    g.setColour (on ? colour.withAlpha (0.22f) : pill::unlitFill());
    g.fillRoundedRectangle (body, pill::cornerOf (body));

    pill::drawToggleOutline (g, body, on, shouldDrawButtonAsHighlighted, colour);

    // The dot is 0.34 of the body height and vertically centred; a 20-pixel pill gives a body of
    // 18 and a dot about 6 across.
    const auto dotSize = h * 0.34f;
    g.setColour (on ? colour : palette::muted.withAlpha (0.5f));
    g.fillEllipse (body.getX() + 5.0f, body.getY() + h * 0.5f - dotSize * 0.5f, dotSize, dotSize);

    // The text sits right of the dot, not centred on the whole pill.
    const juce::Rectangle<int> textArea{ (int) body.getX() + 8, 0, getWidth() - 10, getHeight() };
    pill::drawText (g, "ON", textArea, 9.0f, on ? colour : palette::muted);
}
