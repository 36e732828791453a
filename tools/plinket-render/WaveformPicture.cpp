/*
 * Draws the render report image. The title and subtitle sit at the top and the legend at the
 * bottom. Input and output panels split the remaining height equally, with a gap between them.
 * Each panel is drawn in layers: rounded background, grid, centre line, faint repeat lines,
 * waveform columns, repeat triangles and label. Only the output panel receives repeat starts.
 * Every x position comes from sampleToX, which maps sample indices linearly across the panel
 * width. encodePng turns the finished image into PNG bytes in memory.
 */
#include "WaveformPicture.h"

namespace
{
const juce::Colour background{ 0xff15151d };
const juce::Colour panel{ 0xff1f1f2b };
const juce::Colour titleText{ 0xfff2f0f7 };
const juce::Colour quietText{ 0xff9a97ab };
const juce::Colour gridColour{ 0xffffffff };
const juce::Colour inputColour{ 0xff56cfc4 };
const juce::Colour outputColour{ 0xffff8a6b };
const juce::Colour repeatColour{ 0xffffd166 };

constexpr float margin = 32.0f;
constexpr float titleHeight = 72.0f;
constexpr float panelGap = 28.0f;
constexpr float legendHeight = 36.0f;
constexpr float markSize = 8.0f;

// Bars are brightest and steps faintest. Lines that land on the same pixel column blend over each
// other, so a bar position, which also gets beat and step lines, shows brighter still.
float gridAlpha (GridLine::Kind kind)
{
    switch (kind)
    {
        case GridLine::Kind::bar:
            return 0.45f;
        case GridLine::Kind::beat:
            return 0.2f;
        case GridLine::Kind::step:
            break;
    }

    return 0.09f;
}

float sampleToX (double sample, int length, juce::Rectangle<float> area)
{
    // Clamping length to at least 1 keeps an empty buffer from dividing by zero. A sample equal to
    // length lands on the right edge.
    return area.getX() + (float) (sample / std::max (1, length)) * area.getWidth();
}

void drawGrid (juce::Graphics& g, const StepGrid& grid, int length, juce::Rectangle<float> area)
{
    for (const auto& line : grid.lines)
    {
        g.setColour (gridColour.withAlpha (gridAlpha (line.kind)));
        g.drawVerticalLine (juce::roundToInt (sampleToX (line.sample, length, area)), area.getY(), area.getBottom());
    }
}

// The lowest and highest sample of all channels under each pixel column.
void drawWaveform (juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<float> area,
                   juce::Colour colour)
{
    const int length = audio.getNumSamples();
    // One column per whole pixel, with any fractional width dropped.
    const int columns = (int) area.getWidth();
    const float centre = area.getCentreY();
    const float halfHeight = area.getHeight() * 0.5f - 4.0f;

    g.setColour (colour);

    for (int column = 0; column < columns; ++column)
    {
        // The 64-bit product keeps column × length from overflowing. For example, 96000 samples
        // over 1536 columns is 62.5 per column, so column spans alternate between 62 and 63
        // samples.
        const int start = (int) ((juce::int64) column * length / columns);
        // Forcing at least one sample per column covers panels wider than the buffer. The read
        // count below is capped at length.
        const int end = std::max (start + 1, (int) ((juce::int64) (column + 1) * length / columns));
        // Starting both extremes at zero means each column's bar always reaches the centre line.
        float lowest = 0.0f, highest = 0.0f;

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (channel, start),
                                                                           std::min (end, length) - start);
            lowest = std::min (lowest, range.getStart());
            highest = std::max (highest, range.getEnd());
        }

        // Clamping to ±1 keeps clipped peaks inside the panel. halfHeight already leaves 4 px
        // clear at the top and bottom.
        const float top = centre - juce::jlimit (-1.0f, 1.0f, highest) * halfHeight;
        const float bottom = centre - juce::jlimit (-1.0f, 1.0f, lowest) * halfHeight;
        // The bar is at least 1 px tall, so silent stretches still show as a line.
        g.fillRect (area.getX() + (float) column, top, 1.0f, std::max (1.0f, bottom - top));
    }
}

void drawRepeatMarker (juce::Graphics& g, float x, float top)
{
    juce::Path triangle;
    // A downward triangle, 1.2 × markSize wide, with its tip markSize below the top edge.
    triangle.addTriangle (x - markSize * 0.6f, top, x + markSize * 0.6f, top, x, top + markSize);
    g.fillPath (triangle);
}

// Lines behind the waveform so that even dense repeats leave it readable, markers on top.
void drawRepeatMarks (juce::Graphics& g, const std::vector<juce::int64>& starts, int length,
                      juce::Rectangle<float> area, bool markers)
{
    g.setColour (markers ? repeatColour : repeatColour.withAlpha (0.35f));

    for (const auto start : starts)
    {
        const float x = sampleToX ((double) start, length, area);
        if (markers)
            drawRepeatMarker (g, x, area.getY());
        else
            g.fillRect (x - 0.5f, area.getY(), 1.0f, area.getHeight());
    }
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                const juce::AudioBuffer<float>& audio, const StepGrid& grid, juce::Colour colour,
                const std::vector<juce::int64>& repeatStarts)
{
    g.setColour (panel);
    g.fillRoundedRectangle (area, 6.0f);

    drawGrid (g, grid, audio.getNumSamples(), area);

    g.setColour (gridColour.withAlpha (0.15f));
    g.drawHorizontalLine (juce::roundToInt (area.getCentreY()), area.getX(), area.getRight());

    drawRepeatMarks (g, repeatStarts, audio.getNumSamples(), area, false);
    drawWaveform (g, audio, area, colour);
    drawRepeatMarks (g, repeatStarts, audio.getNumSamples(), area, true);

    g.setColour (quietText);
    g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
    // The label is pushed down by markSize so that repeat triangles along the top edge do not
    // cover it.
    g.drawText (label, area.reduced (10.0f, 6.0f).withTrimmedTop (markSize), juce::Justification::topLeft);
}

void drawLegend (juce::Graphics& g, juce::Rectangle<float> area, const StepGrid& grid)
{
    g.setFont (juce::FontOptions (14.0f));

    g.setColour (repeatColour);
    // The top is placed half a mark above the centre, so the triangle sits vertically centred in
    // the legend row.
    drawRepeatMarker (g, area.getX() + markSize, area.getCentreY() - markSize * 0.5f);
    g.drawText ("repeat starts", area.withTrimmedLeft (2.0f * markSize + 6.0f), juce::Justification::centredLeft);

    g.setColour (quietText);
    g.drawText ("grid: " + grid.description, area, juce::Justification::centredRight);
}
} // namespace

juce::Image drawWaveformPicture (const PictureContent& content)
{
    // The final argument clears the image before drawing.
    juce::Image image (juce::Image::RGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);

    // The margin is only horizontal; vertical spacing comes from the title, legend and gap sizes.
    auto area = image.getBounds().toFloat().reduced (margin, 0.0f);
    auto titleArea = area.removeFromTop (titleHeight).withTrimmedTop (16.0f);

    g.setColour (titleText);
    g.setFont (juce::FontOptions (26.0f, juce::Font::bold));
    g.drawText (content.title, titleArea.removeFromTop (32.0f), juce::Justification::centredLeft);
    g.setColour (quietText);
    g.setFont (juce::FontOptions (15.0f));
    g.drawText (content.subtitle, titleArea, juce::Justification::centredLeft);

    drawLegend (g, area.removeFromBottom (legendHeight), content.grid);

    // Removing one panel from the top and one from the bottom leaves panelGap between them. For
    // example, 720 − 72 − 36 = 612, so each panel is (612 − 28) / 2 = 292 px tall.
    const float panelHeight = (area.getHeight() - panelGap) * 0.5f;
    const auto inputArea = area.removeFromTop (panelHeight);
    const auto outputArea = area.removeFromBottom (panelHeight);

    drawPanel (g, inputArea, "INPUT", content.input, content.grid, inputColour, {});
    drawPanel (g, outputArea, "OUTPUT", content.output, content.grid, outputColour, content.repeatStarts);

    return image;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryBlock encoded;
    {
        // The stream trims the block to what was written when it goes away.
        juce::MemoryOutputStream stream (encoded, false);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
    // The block is returned only after the inner scope has destroyed the stream and trimmed the
    // block.
    return encoded;
}
