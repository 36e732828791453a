#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A contact sheet: components painted side by side, enlarged, each with a
// caption under it, on the editor's background colour.
class GallerySheet
{
public:
    GallerySheet (int columns, int cellWidth, int cellHeight, float zoom);

    // Paints the component as it looks now, ignoring its alpha.
    void add (const juce::String& caption, juce::Component& component);

    bool saveAsPng (const juce::File& file) const;

private:
    struct Cell
    {
        juce::String caption;
        juce::Image picture;
    };

    int columns, cellWidth, cellHeight;
    float zoom;
    std::vector<Cell> cells;
};
