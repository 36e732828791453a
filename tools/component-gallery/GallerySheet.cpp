/*
 * Builds a contact sheet image in two stages: add paints a component straight away into its own
 * zoomed picture and stores it with its caption, and saveAsPng later lays the stored pictures out
 * in a fixed grid and writes the result as a PNG. The list of cells is the only state the two
 * share. The sheet therefore reflects each component as it was when added.
 */
#include "GallerySheet.h"

namespace
{
const juce::Colour sheetBackground{ 0xff1a1722 };
const juce::Colour captionColour{ 0xffefe8f5 };
constexpr int margin = 10;
constexpr int captionHeight = 18;
} // namespace

GallerySheet::GallerySheet (int columnsToUse, int cellWidthToUse, int cellHeightToUse, float zoomToUse) :
    columns (columnsToUse),
    cellWidth (cellWidthToUse),
    cellHeight (cellHeightToUse),
    zoom (zoomToUse)
{
}

void GallerySheet::add (const juce::String& caption, juce::Component& component)
{
    // The picture is the component's size times zoom, rounded; for example, a 120 by 40 component
    // at zoom 2.5 gives 300 by 100.
    const auto width = juce::roundToInt ((float) component.getWidth() * zoom);
    const auto height = juce::roundToInt ((float) component.getHeight() * zoom);
    // jmax keeps each side at least one pixel, so a zero-sized component still yields a valid
    // image, which starts cleared to transparent.
    juce::Image picture (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true,
                         juce::SoftwareImageType());
    {
        // Scoped so that the drawing context is gone before the picture is stored in a cell.
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (zoom));
        component.paintEntireComponent (g, true);
    }
    cells.push_back ({ caption, picture });
}

bool GallerySheet::saveAsPng (const juce::File& file) const
{
    // Rounds up: 7 cells in 3 columns need 3 rows, and no cells gives 0 rows, leaving only the
    // margins.
    const auto rows = ((int) cells.size() + columns - 1) / columns;
    const auto slotWidth = cellWidth + margin;
    // A slot is a cell, its caption strip and the gap after it; the extra margin added to the
    // image size is the gap before the first row and column.
    const auto slotHeight = cellHeight + captionHeight + margin;
    juce::Image sheet (juce::Image::RGB, columns * slotWidth + margin, rows * slotHeight + margin, true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (sheet);
        g.fillAll (sheetBackground);
        g.setFont (juce::FontOptions (12.0f));

        for (size_t i = 0; i < cells.size(); ++i)
        {
            // Cells fill each row left to right: with 3 columns, cell 4 lands in column 1 of row
            // 1.
            const auto x = margin + (int) (i % (size_t) columns) * slotWidth;
            const auto y = margin + (int) (i / (size_t) columns) * slotHeight;
            const auto& cell = cells[i];
            // Centres the picture in its cell; a larger picture gets negative offsets and extends
            // equally past both sides.
            g.drawImageAt (cell.picture, x + (cellWidth - cell.picture.getWidth()) / 2,
                           y + (cellHeight - cell.picture.getHeight()) / 2);
            g.setColour (captionColour);
            g.drawText (cell.caption, x, y + cellHeight, cellWidth, captionHeight, juce::Justification::centred, true);
        }
    }

    // Deleted first because FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (sheet, stream);
}
