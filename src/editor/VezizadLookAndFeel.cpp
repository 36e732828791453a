/*
 * Draws the editor's rotary knobs and sets the palette on the framework's colour IDs.
 * KnobGeometry::inBox does all the layout arithmetic from the slider box and position, and
 * drawRotarySlider then paints in a fixed order: the shaded body, the track arc over the full
 * range, the value arc from the start angle to the knob's angle in the slider's fill colour, and
 * the pointer dot, each layer covering the ones before. The colours set in the constructor are
 * what menus, dialogs, text editors and buttons drawn with this look and feel pick up.
 */
#include "editor/VezizadLookAndFeel.h"

#include "editor/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour knobBodyLight{ 0xff2b2836 };
const juce::Colour knobBodyDark{ 0xff181520 };
const juce::Colour rotaryOutline{ 0xff322c40 };
const juce::Colour knobTrack{ 0xff2c2838 };

constexpr float arcThickness = 2.6f;
constexpr float pointerDotSize = 6.8f;
constexpr float pointerCentreSize = 3.0f;

juce::Rectangle<float> bodyBounds (const KnobGeometry& knob)
{
    // The body fills 78 % of the radius and the arcs run at 92 %, leaving a gap between body and
    // arcs.
    const auto bodyRadius = knob.radius * 0.78f;
    return { knob.centre.x - bodyRadius, knob.centre.y - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f };
}

void drawBody (juce::Graphics& g, const KnobGeometry& knob)
{
    const auto c = knob.centre;
    const auto r = knob.radius;
    // A radial gradient whose centre lies up and left of the knob's centre and which darkens
    // toward the lower right, so the body looks lit from the upper left.
    g.setGradientFill (juce::ColourGradient (knobBodyLight, c.x - 0.4f * r, c.y - 0.6f * r, knobBodyDark,
                                             c.x + 0.5f * r, c.y + 0.7f * r, true));
    g.fillEllipse (bodyBounds (knob));

    g.setColour (palette::outline);
    g.drawEllipse (bodyBounds (knob), 1.4f);
}

void fillDot (juce::Graphics& g, juce::Point<float> centre, float size)
{
    // Centres a filled circle of the given diameter on the point.
    g.fillEllipse (centre.x - size * 0.5f, centre.y - size * 0.5f, size, size);
}

void drawArc (juce::Graphics& g, const KnobGeometry& knob, float fromAngle, float toAngle, juce::Colour colour)
{
    const auto arcRadius = knob.radius * 0.92f;
    g.setColour (colour);

    // The framework's stroker drops a zero-length arc, caps and all; a knob at
    // its minimum still shows the round mark those caps would make.
    if (juce::exactlyEqual (fromAngle, toAngle))
    {
        // A knob squeezed to zero radius has no circle to place the dot on, so nothing is drawn.
        if (arcRadius > 0.0f)
            fillDot (g, knob.centre.getPointOnCircumference (arcRadius, fromAngle), arcThickness);
        return;
    }

    juce::Path arc;
    // The final true starts a new subpath, so the arc is stroked on its own and is not joined to
    // earlier path segments.
    arc.addCentredArc (knob.centre.x, knob.centre.y, arcRadius, arcRadius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc,
                  juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawPointerDot (juce::Graphics& g, const KnobGeometry& knob, juce::Colour fill)
{
    g.setColour (fill);
    // A small ink dot drawn inside the larger fill-coloured dot turns the pointer into a ring.
    fillDot (g, knob.pointer, pointerDotSize);
    g.setColour (palette::ink);
    fillDot (g, knob.pointer, pointerCentreSize);
}
} // namespace

KnobGeometry KnobGeometry::inBox (int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                  float rotaryEndAngle)
{
    // The 3-unit margin on each side comes off the box; a box narrower than 6 clamps to zero
    // instead of giving a negative size.
    const auto w = (float) std::max (width - 6, 0);
    const auto h = (float) std::max (height - 6, 0);

    KnobGeometry knob;
    // The radius fits the shorter side: a 106 by 66 box gives w 100, h 60 and radius 30, with the
    // knob centred along the longer side.
    knob.radius = std::min (w, h) * 0.5f;
    knob.centre = { (float) x + 3.0f + w * 0.5f, (float) y + 3.0f + h * 0.5f };
    // Linear in sliderPos: 0 gives the start angle, 1 the end angle, 0.5 the midpoint.
    knob.angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto pointerDistance = knob.radius * 0.52f;
    // The pointer sits at 52 % of the radius; sine for x and minus cosine for y in screen
    // coordinates make angle 0 point up and positive angles turn clockwise, so at pi/2 the pointer
    // lies to the right of the centre.
    knob.pointer = { knob.centre.x + std::sin (knob.angle) * pointerDistance,
                     knob.centre.y - std::cos (knob.angle) * pointerDistance };
    return knob;
}

VezizadLookAndFeel::VezizadLookAndFeel()
{
    setColour (juce::Slider::rotarySliderFillColourId, palette::accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, rotaryOutline);
    setColour (juce::Slider::thumbColourId, palette::blush);
    setColour (juce::Slider::textBoxTextColourId, palette::text);
    // A transparent colour, so slider text boxes draw no visible outline.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Label::textColourId, palette::text);
    setColour (juce::ComboBox::backgroundColourId, palette::panel);
    setColour (juce::ComboBox::textColourId, palette::text);
    setColour (juce::ComboBox::outlineColourId, palette::outline);
    setColour (juce::ComboBox::arrowColourId, palette::muted);
    setColour (juce::PopupMenu::backgroundColourId, palette::panel);
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::ink);
    setColour (juce::PopupMenu::headerTextColourId, palette::muted);
    setColour (juce::AlertWindow::backgroundColourId, palette::panel);
    setColour (juce::AlertWindow::textColourId, palette::text);
    setColour (juce::AlertWindow::outlineColourId, palette::outline);
    setColour (juce::TextEditor::backgroundColourId, palette::ink);
    setColour (juce::TextEditor::textColourId, palette::text);
    setColour (juce::TextEditor::highlightedTextColourId, palette::ink);
    setColour (juce::TextEditor::highlightColourId, palette::accent);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::blush);
    setColour (juce::TextEditor::outlineColourId, palette::outline);
    setColour (juce::TextButton::buttonColourId, palette::panel);
    setColour (juce::TextButton::textColourOffId, palette::text);
}

void VezizadLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = KnobGeometry::inBox (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    // With inheritance off, a colour set on the slider itself wins and otherwise this look and
    // feel's accent is used; a parent's colour is not consulted.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId, false);

    drawBody (g, knob);
    // The track covers the whole range first, so the value arc drawn next sits on top of its
    // start.
    drawArc (g, knob, rotaryStartAngle, rotaryEndAngle, knobTrack);
    drawArc (g, knob, rotaryStartAngle, knob.angle, fill);
    drawPointerDot (g, knob, fill);
}
