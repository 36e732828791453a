/*
 * Paints the bypass switch as a pill, filled yellow while on and in the panel colour while off,
 * with an outline that brightens under the pointer.
 */
#include "editor/BypassPill.h"

#include "core/ParameterTable.h"
#include "editor/Palette.h"
#include "editor/PillShape.h"

void BypassPill::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = getToggleState();
    const auto body = pill::bodyOf (*this);
    const auto corner = pill::cornerOf (body);

    g.setColour (on ? palette::yellow.withAlpha (0.9f) : palette::panel);
    g.fillRoundedRectangle (body, corner);

    // Unlike the other pills, a lit bypass pill still answers the pointer.
    g.setColour (shouldDrawButtonAsHighlighted ? palette::outline.brighter (0.3f) : palette::outline);
    g.drawRoundedRectangle (body, corner, 1.2f);

    // The text is the bypass row's label in the parameter table, so changing that label changes
    // the pill; it is drawn in ink when on and muted when off.
    pill::drawText (g, toJuceString (parameterRow (ParameterKey::bypass).label), getLocalBounds(), 10.0f,
                    on ? palette::ink : palette::muted);
}
