/*
 * Draws a tilted socket strip with three patch cables and makes only the cables clickable. Every
 * size is in units of a 250-wide design scaled by unit(), so the drawing fits any width. follow()
 * advances sway and hold animation once per timer tick; paint() rebuilds each cable's polyline
 * into cablePoints, and hitTest, findCableAt and mouseDown test against those points, so a click
 * lands only where a cable was last drawn. A click toggles that cable's entry in cableDimmed,
 * which the next paint draws grey.
 */
#include "editor/PatchBay.h"

#include "editor/Palette.h"

#include <cmath>

namespace
{
const juce::Colour stripFill{ 0xff1e1a28 };
const juce::Colour socketBody{ 0xff100e16 };
const juce::Colour socketRim{ 0xff5a5064 };
const juce::Colour socketHole{ 0xff08060c };
const juce::Colour holdCableColour{ 0xffd646ff };
const juce::Colour dimmedCableColour{ 0xff6a6a72 };
const juce::Colour plugBody{ 0xff16141c };

const std::array<juce::Colour, 5> socketColours{ palette::accent, holdCableColour, palette::cyan, palette::lime,
                                                 juce::Colour (0xff6e6278) };

constexpr float stripAngle = 0.20943952f; // 12 degrees
const juce::Point<float> stripCentre{ 118.0f, 36.0f };
constexpr float stripHalfLength = 92.5f;
constexpr float stripHalfThickness = 13.5f;
// Squared distance, so hits are within 8 pixels without a square root.
constexpr float hitDistanceSquared = 64.0f;

juce::Point<float> rotatedByStripAngle (juce::Point<float> p)
{
    const auto c = std::cos (stripAngle);
    const auto s = std::sin (stripAngle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void outlineCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, thickness);
}

// The hold cable's travel eases in and out of both ends.
float smoothstep (float x)
{
    // Equal to 3x² − 2x³: 0 and 1 at the ends with zero slope, 0.5 maps to 0.5 and 0.25 to about
    // 0.16.
    return (3.0f - 2.0f * x) * x * x;
}
} // namespace

PatchBay::PatchBay()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

float PatchBay::unit() const
{
    return (float) getWidth() / 250.0f;
}

juce::Point<float> PatchBay::socketPosition (int socket) const
{
    const auto u = unit();
    // Sockets sit 34 units apart, offset so the row is centred on the strip: socket 0 is 68.5
    // units before the centre and socket 4 is 68.5 after it.
    const auto along = (24.0f + 34.0f * (float) socket) * u - stripHalfLength * u;
    return { stripCentre.x * u + along * std::cos (stripAngle), stripCentre.y * u + along * std::sin (stripAngle) };
}

void PatchBay::follow (double mascotTime, bool mascotKicking, bool holdOn)
{
    time = mascotTime;

    // Pulse is reset to 1 and decayed in the same tick, so the sway strength peaks at 0.82 and
    // fades by 0.82 per tick after the kick ends.
    if (mascotKicking)
        pulse = 1.0f;
    pulse *= 0.82f;

    const auto holdTarget = holdOn ? 1.0f : 0.0f;
    // Eases 18% of the way toward on or off each tick, so the hold cable travels over about a
    // second.
    holdGlow += (holdTarget - holdGlow) * 0.18f;

    repaint();
}

void PatchBay::paint (juce::Graphics& g)
{
    // The points are refilled by drawCable, so clearing them first keeps each paint from adding to
    // the last one's.
    for (auto& points : cablePoints)
        points.clear();

    drawStrip (g);
    drawSockets (g);

    const auto u = unit();
    const auto sway = std::sin ((float) time * 11.0f) * pulse;

    // Smoothing the eased glow makes the plug leave and arrive slowly; at glow 0.5 it is halfway
    // between its rest point and socket 4.
    const auto plugged = smoothstep (holdGlow);
    const juce::Point<float> holdRest{ 52.0f * u, (float) getHeight() - 14.0f * u };
    const auto holdEnd = holdRest + (socketPosition (4) - holdRest) * plugged;

    drawCable (g, { 0, socketPosition (0), socketPosition (3), 95.0f, palette::accent, 1.0f, 0.0f }, sway);
    drawCable (g, { 1, socketPosition (2), socketPosition (4), 62.0f, palette::cyan, 0.8f, 1.1f }, sway);
    // The hold cable's sag is 30 units at rest and 0.6 × 70 = 42 once plugged, and its sway factor
    // falls to 0 as it plugs in, so a seated cable hangs still.
    drawCable (g,
               { 2, socketPosition (1), holdEnd, (1.0f - 0.4f * plugged) * (30.0f + 40.0f * plugged), holdCableColour,
                 (1.0f - plugged) * 1.3f, 2.3f },
               sway);

    // The ring shows only once the plug is all but seated, so it does not float ahead of the
    // moving plug.
    if (plugged > 0.97f)
        drawPluggedRing (g);
}

void PatchBay::drawStrip (juce::Graphics& g) const
{
    const auto u = unit();
    const auto centre = stripCentre * u;
    // Maps a point in strip units, relative to its centre, through the strip's rotation into
    // component pixels.
    const auto corner = [&] (float along, float across) {
        return centre + rotatedByStripAngle ({ along * u, across * u });
    };

    juce::Path strip;
    strip.startNewSubPath (corner (-stripHalfLength, -stripHalfThickness));
    strip.lineTo (corner (stripHalfLength, -stripHalfThickness));
    strip.lineTo (corner (stripHalfLength, stripHalfThickness));
    strip.lineTo (corner (-stripHalfLength, stripHalfThickness));
    strip.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The same path, shifted down and right, is filled first as a drop shadow.
    g.fillPath (strip, juce::AffineTransform::translation (2.0f * u, 4.0f * u));
    g.setColour (stripFill);
    g.fillPath (strip);
    g.setColour (palette::accent.withAlpha (0.8f));
    g.strokePath (strip, juce::PathStrokeType (1.6f * u));
}

void PatchBay::drawSockets (juce::Graphics& g) const
{
    const auto u = unit();
    const auto radius = 8.0f * u;

    // The socket count comes from the colour table, which has one colour for each of the five
    // sockets.
    for (int socket = 0; socket < (int) socketColours.size(); ++socket)
    {
        const auto centre = socketPosition (socket);
        g.setColour (socketBody);
        fillCircle (g, centre, radius);
        g.setColour (socketRim);
        outlineCircle (g, centre, radius, 1.5f * u);
        g.setColour (socketColours[(size_t) socket]);
        outlineCircle (g, centre, 0.78f * radius, 1.6f * u);
        g.setColour (socketHole);
        fillCircle (g, centre, 0.4f * radius);
    }
}

void PatchBay::drawCable (juce::Graphics& g, const Cable& cable, float sway)
{
    const auto u = unit();
    const auto colour = cableDimmed[(size_t) cable.index] ? dimmedCableColour : cable.colour;
    const auto w = cable.swayFactor * sway;
    auto& points = cablePoints[(size_t) cable.index];

    juce::Path main, shadow, gloss;
    for (int n = 0; n < pointsPerCable; ++n)
    {
        const auto t = (float) n / (float) (pointsPerCable - 1);
        // q is 0 at both ends and 1 at the middle, so the sag and the vertical sway are pinned at
        // the plugs and greatest halfway along.
        const auto q = std::sin (t * juce::MathConstants<float>::pi);
        const juce::Point<float> p{ cable.start.x + (cable.end.x - cable.start.x) * t
                                        + std::sin (t * juce::MathConstants<float>::pi + cable.phase) * w * 5.0f * u,
                                    cable.start.y + (cable.end.y - cable.start.y) * t + cable.sag * u * q
                                        + q * w * 3.0f * u };
        points.push_back (p);

        // Shadow and gloss are copies of the same points shifted, stroked wider beneath and
        // thinner above the main line.
        const auto shadowPoint = p + juce::Point<float> (2.5f * u, 5.0f * u);
        const auto glossPoint = p - juce::Point<float> (1.3f * u, 1.6f * u);
        if (n == 0)
        {
            main.startNewSubPath (p);
            shadow.startNewSubPath (shadowPoint);
            gloss.startNewSubPath (glossPoint);
        }
        else
        {
            main.lineTo (p);
            shadow.lineTo (shadowPoint);
            gloss.lineTo (glossPoint);
        }
    }

    const auto stroke = [] (float width)
    { return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (shadow, stroke (7.0f * u));
    g.setColour (colour);
    g.strokePath (main, stroke (5.5f * u));
    g.setColour (colour.brighter (0.8f).withAlpha (0.6f));
    g.strokePath (gloss, stroke (1.8f * u));

    // Plugs are drawn after the cable so they cover its ends.
    drawPlug (g, cable.start, colour);
    drawPlug (g, cable.end, colour);
}

void PatchBay::drawPlug (juce::Graphics& g, juce::Point<float> position, juce::Colour colour) const
{
    const auto u = unit();
    const auto radius = 9.5f * u;

    g.setColour (plugBody);
    fillCircle (g, position, radius);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    outlineCircle (g, position, radius, u);
    g.setColour (colour);
    fillCircle (g, position, 0.62f * radius);
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillEllipse (position.x - 0.3f * radius, position.y - 0.45f * radius, 0.38f * radius, 0.38f * radius);
}

void PatchBay::drawPluggedRing (juce::Graphics& g) const
{
    const auto u = unit();
    // Index 2 is the hold cable, so the ring follows that cable's dimmed state.
    const auto colour = cableDimmed[2] ? dimmedCableColour : holdCableColour;
    g.setColour (colour.withAlpha (0.8f));
    outlineCircle (g, socketPosition (4), 11.0f * u, 1.6f * u);
}

int PatchBay::findCableAt (float x, float y) const
{
    const juce::Point<float> target{ x, y };
    // Scans cables in index order and returns on the first close point; before the first paint the
    // lists are empty and nothing is found.
    for (int cable = 0; cable < numCables; ++cable)
        for (const auto& point : cablePoints[(size_t) cable])
            if (point.getDistanceSquaredFrom (target) < hitDistanceSquared)
                return cable;
    return -1;
}

bool PatchBay::hitTest (int x, int y)
{
    // Returning false for any point off a cable lets the click pass to whatever is behind the
    // patch bay.
    return findCableAt ((float) x, (float) y) != -1;
}

void PatchBay::mouseDown (const juce::MouseEvent& e)
{
    const auto cable = findCableAt (e.position.x, e.position.y);
    if (cable == -1)
        return;

    // A second click on the same cable restores its colour.
    cableDimmed[(size_t) cable] = ! cableDimmed[(size_t) cable];
    repaint();
}
