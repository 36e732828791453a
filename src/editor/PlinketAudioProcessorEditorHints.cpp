// The hover hints: a line of help for the control under the pointer, in the
// hint pill above the grid.

#include "editor/ControlHints.h"
#include "editor/PlinketAudioProcessorEditor.h"

namespace
{
std::string_view presetZoneKey (PresetPill::Zone zone)
{
    switch (zone)
    {
        case PresetPill::Zone::previous:
            return hintKeys::previousPreset;
        case PresetPill::Zone::next:
            return hintKeys::nextPreset;
        case PresetPill::Zone::menu:
            break;
    }
    return hintKeys::presetMenu;
}
} // namespace

void PlinketAudioProcessorEditor::installHoverHints()
{
    // A knob being dragged shows its readout in the hint too, so the value can
    // be read with the pointer covering the knob.
    for (auto& entry : parameterControls)
    {
        const auto id = entry->row.id;
        if (entry->knob != nullptr)
            hoverHints.watch (*entry->knob, [id, &value = entry->value] (juce::Point<int>, bool dragging)
                              { return dragging ? hintWithValue (id, value.getText()) : hintFor (id); });
        else
            hoverHints.watch (*entry->box, [id] (juce::Point<int>, bool) { return hintFor (id); });
    }

    const auto watchFixed = [this] (juce::Component& control, std::string_view key)
    { hoverHints.watch (control, [key] (juce::Point<int>, bool) { return hintFor (key); }); };

    watchFixed (holdPill, parameterRow (ParameterKey::hold).id);
    watchFixed (corePill, parameterRow (ParameterKey::repeatMode).id);
    watchFixed (bypassPill, parameterRow (ParameterKey::bypass).id);
    watchFixed (powerPill, hintKeys::powerPill);
    watchFixed (patchBay, hintKeys::patchBay);
    watchFixed (*resizeCorner, hintKeys::resizeCorner);

    hoverHints.watch (presetPill, [this] (juce::Point<int> position, bool)
                      { return hintFor (presetZoneKey (presetPill.zoneAt (position.x))); });
}

// While the pointer rests on a control its hint stays up; once it leaves, the
// hint fades out with its text still showing.
void PlinketAudioProcessorEditor::showHoverHint()
{
    if (const auto hint = hoverHints.currentHint(); hint.isNotEmpty())
        showHint (hint, 1);
}
