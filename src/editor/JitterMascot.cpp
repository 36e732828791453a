/*
 * Animates and draws the mascot from a handful of fields. follow() advances the state by a fixed
 * 1/30 second per call, easing level, lean and spin toward targets and decaying kick and blink,
 * then asks for a repaint. paint() places the body once per frame with fresh jitter, then draws
 * back to front: halo, feet, body, antenna, eyes, mouth. The two random generators are kept apart,
 * so how often paint runs never shifts the draws that decide kicks and blinks in follow().
 */
#include "editor/JitterMascot.h"

#include "editor/Palette.h"
#include "engine/EngineChoices.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour mouthInside{ 0xff42094f };

constexpr float outlineWidth = 2.6f;
constexpr int bodyOutlineSegments = 22;

// Rounded caps and joins, so open strokes such as the antenna end in soft tips instead of square
// ones.
juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void outlineCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, thickness);
}
} // namespace

JitterMascot::JitterMascot()
{
    setInterceptsMouseClicks (false, false);
}

void JitterMascot::follow (float flash, EventKind eventKind, float newAmount)
{
    // Assumes one call per timer tick at 30 Hz; the clock drives wobble, sway, idle eye drift and
    // the mouth wave.
    time += 1.0 / 30.0;
    mode = eventKind;
    amount = newAmount;

    // The engine sets its flash to 1 at every repeat and lets it decay, so a
    // clear rise between two ticks means a new trigger.
    if (flash > previousFlash + 0.25f)
        kick = (amount * 16.0f + 5.0f) * (moodRandom.nextBool() ? 1.0f : -1.0f);
    previousFlash = flash;

    // Level follows the flash with a 0.4 low-pass, so a single spike still leaves a glow over a
    // few ticks.
    level += (flash - level) * 0.4f;
    kick *= 0.72f;

    // While a reversed repeat lasts spin grows by 0.55 a tick and drawEye turns it into a circling
    // angle; afterwards it decays until the eyes fall back to their idle drift.
    if (eventKind == EventKind::reversedRepeat)
        spin += 0.55f;
    else
        spin *= 0.85f;

    // At the full 0.55 lean placeBody squashes by about 0.25: the body is 1.25 times as wide and
    // 0.75 times as tall.
    const auto leanTarget = eventKind == EventKind::pitchedRepeat ? 0.55f : 0.0f;
    lean += (leanTarget - lean) * 0.35f;

    // A blink starts only once the last one has fully run down. Starting at 1 and losing 0.18 a
    // tick, it reads 0.82 and 0.64 (eyes shut above 0.6), then 0.46, 0.28, 0.10 and 0.
    if (blink <= 0.0f && moodRandom.nextFloat() < 0.012f)
        blink = 1.0f;
    blink = std::max (blink - 0.18f, 0.0f);

    repaint();
}

void JitterMascot::paint (juce::Graphics& g)
{
    const auto body = placeBody();

    drawHalo (g, body);
    drawFeet (g, body);
    drawBodyShape (g, body);
    drawAntenna (g, body);

    const auto eyeY = body.centreY - 0.12f * body.height;
    const auto eyeRadius = 26.0f * body.scale;
    drawEye (g, { body.centreX - 0.2f * body.width, eyeY }, eyeRadius);
    drawEye (g, { body.centreX + 0.2f * body.width, eyeY }, eyeRadius);

    drawMouth (g, body);
}

JitterMascot::Body JitterMascot::placeBody()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Fits the 320 by 210 design box into the component; for the editor's 180 by 160 mascot that
    // is min(0.76, 0.5625) = 0.5625.
    const auto s = std::min (h / 210.0f, w / 320.0f);

    const auto r1 = jitterRandom.nextFloat();
    const auto r2 = jitterRandom.nextFloat();
    // The shake is redrawn each paint, up to 3 times amount pixels either way horizontally and 2.5
    // times amount vertically.
    const auto jitterX = (r1 - 0.5f) * 6.0f * amount;
    const auto jitterY = (r2 - 0.5f) * 5.0f * amount;

    const auto squash = lean * 0.45f;
    Body body;
    body.scale = s;
    body.width = (1.0f + squash) * 150.0f * s;
    body.height = (1.0f - squash) * 170.0f * s;
    // The kick shifts the whole body sideways in pixels, unscaled.
    body.centreX = w / 2.0f + jitterX + kick;
    // A squashed body keeps its bottom where it was.
    body.centreY = h / 2.0f + 8.0f + jitterY + (170.0f * s - body.height) / 2.0f;
    body.top = body.centreY - body.height / 2.0f;
    return body;
}

void JitterMascot::drawHalo (juce::Graphics& g, const Body& body) const
{
    // Below a faint level the halo would be invisible, so it is skipped.
    if (level <= 0.05f)
        return;

    g.setColour (palette::accent.withAlpha (level * 0.16f));
    // An ellipse twice the body's width and 1.8 times its height, centred a little above the body,
    // whose alpha peaks at 0.16 at full level.
    g.fillEllipse (body.centreX - body.width, body.centreY - 0.9f * body.height, 2.0f * body.width, 1.8f * body.height);
}

void JitterMascot::drawFeet (juce::Graphics& g, const Body& body) const
{
    const auto s = body.scale;
    const auto footY = body.centreY + 0.42f * body.height;

    g.setColour (palette::violet.darker (0.4f));
    g.fillEllipse (body.centreX - 0.34f * body.width - 12.0f * s, footY, 34.0f * s, 16.0f * s);
    g.fillEllipse (body.centreX + 0.34f * body.width - 22.0f * s, footY, 34.0f * s, 16.0f * s);
}

void JitterMascot::drawBodyShape (juce::Graphics& g, const Body& body) const
{
    const auto t = (float) time;
    juce::Path outline;

    // The loop runs to i equal to the segment count, where theta is a full turn, so the last point
    // lands on the first before closing.
    for (int i = 0; i <= bodyOutlineSegments; ++i)
    {
        const auto theta = (float) i * juce::MathConstants<float>::twoPi / (float) bodyOutlineSegments;
        // A slow three-lobed wobble of 5% is always present; a faster six-lobed one adds up to 5%
        // more in proportion to level.
        const auto wobble =
            std::sin (6.0f * theta + 9.0f * t) * (level * 0.05f) + std::sin (3.0f * theta + 3.0f * t) * 0.05f + 1.0f;
        const juce::Point<float> point{ body.centreX + std::cos (theta) * body.width / 2.0f * wobble,
                                        body.centreY + std::sin (theta) * body.height / 2.0f * wobble };
        if (i == 0)
            outline.startNewSubPath (point);
        else
            outline.lineTo (point);
    }
    outline.closeSubPath();

    g.setGradientFill (juce::ColourGradient (palette::violet.brighter (0.25f), body.centreX, body.top,
                                             palette::violet.darker (0.35f), body.centreX,
                                             body.centreY + body.height / 2.0f, false));
    g.fillPath (outline);

    g.setColour (palette::accent.withAlpha (0.85f));
    g.strokePath (outline, juce::PathStrokeType (outlineWidth));
}

void JitterMascot::drawAntenna (juce::Graphics& g, const Body& body) const
{
    const auto s = body.scale;
    const auto sway = std::sin ((float) time * 2.1f) * 4.0f;
    const auto cx = body.centreX;
    const auto top = body.top;

    juce::Path antenna;
    antenna.startNewSubPath (cx, top);
    antenna.quadraticTo (cx + (sway + 10.0f) * s, top - 26.0f * s, cx + (2.0f * sway + 4.0f) * s, top - 40.0f * s);
    g.setColour (palette::blush);
    g.strokePath (antenna, roundedStroke (outlineWidth));

    // The antenna tip lights up in aqua while the trigger glow is above 0.3.
    g.setColour (level > 0.3f ? palette::aqua : palette::blush);
    g.fillEllipse (cx + 2.0f * sway * s - 3.0f, top - 47.0f * s, 12.0f * s, 12.0f * s);
}

void JitterMascot::drawEye (juce::Graphics& g, juce::Point<float> centre, float radius) const
{
    g.setColour (juce::Colours::white);
    fillCircle (g, centre, radius);
    g.setColour (palette::plum);
    outlineCircle (g, centre, radius, 1.8f);

    // A mostly closed eye is drawn as a lid bar across the white and skips the iris entirely.
    if (blink > 0.6f)
    {
        g.setColour (palette::violet.darker (0.2f));
        g.fillRect (centre.x - radius, centre.y - radius / 4.0f, 2.0f * radius, radius / 2.0f);
        return;
    }

    juce::Point<float> offset;
    if (std::abs (spin) > 0.05f)
    {
        // Both eyes circle together.
        const auto phi = spin * 4.0f;
        offset = { std::cos (phi) * 0.45f * radius, std::sin (phi) * 0.45f * radius };
    }
    else
    {
        const auto t = (float) time;
        // Idle drift stays within a fifth of the radius sideways and 0.15 of it vertically.
        offset = { std::sin (0.9f * t) * 0.2f * radius, std::cos (0.6f * t) * 0.15f * radius };
    }

    const auto iris = centre + offset;
    // The iris swells from 0.42 to 0.52 of the eye's radius as level rises from 0 to 1.
    const auto irisRadius = (level * 0.1f + 0.42f) * radius;
    g.setColour (mode == EventKind::pitchedRepeat ? palette::aqua.darker (0.5f) : palette::aqua);
    fillCircle (g, iris, irisRadius);

    g.setColour (juce::Colours::black);
    fillCircle (g, iris, irisRadius / 2.0f);

    g.setColour (juce::Colours::white);
    g.fillEllipse (iris.x - 0.35f * irisRadius, iris.y - 0.6f * irisRadius, 0.45f * irisRadius, 0.45f * irisRadius);
}

void JitterMascot::drawMouth (juce::Graphics& g, const Body& body) const
{
    const auto s = body.scale;
    const auto cx = body.centreX;
    const auto mouthY = body.centreY + 0.16f * body.height;

    // Above a 0.35 glow the mouth opens into a round hole that grows from 12 to 26 scaled pixels
    // with level.
    if (level > 0.35f)
    {
        const auto size = (level * 14.0f + 12.0f) * s;
        const juce::Rectangle<float> mouth{ cx - size / 2.0f, mouthY - size / 2.0f, size, size };
        g.setColour (mouthInside);
        g.fillEllipse (mouth);
        g.setColour (palette::blush);
        g.drawEllipse (mouth, 1.8f);
        return;
    }

    const auto width = 44.0f * s;
    const auto t = (float) time;
    juce::Path line;
    line.startNewSubPath (cx - width / 2.0f, mouthY);
    // Ten segments of a sine wave whose height grows with amount, so even at amount 0 it still
    // wiggles at 0.3 strength.
    for (int j = 1; j <= 10; ++j)
    {
        const auto f = (float) j / 10.0f;
        line.lineTo (cx - width / 2.0f + f * width, mouthY + std::sin (t * 5.0f + 12.0f * f) * 2.5f * (amount + 0.3f));
    }
    g.setColour (palette::blush);
    g.strokePath (line, roundedStroke (2.2f));
}
