// The hover hints: a line of help for the control under the pointer, in the
// hint pill above the grid.

#include "editor/ControlHints.h"
#include "editor/PlinketAudioProcessorEditor.h"

namespace
{
FixedControl presetZoneControl (PresetPill::Zone zone)
{
    switch (zone)
    {
        case PresetPill::Zone::previous:
            return FixedControl::previousPreset;
        case PresetPill::Zone::next:
            return FixedControl::nextPreset;
        case PresetPill::Zone::menu:
            break;
    }
    return FixedControl::presetMenu;
}
} // namespace

void PlinketAudioProcessorEditor::installHoverHints()
{
    // A knob being dragged shows its readout in the hint too, so the value can
    // be read with the pointer covering the knob.
    for (auto& entry : parameterControls)
    {
        const auto key = entry->row.key;
        if (entry->knob != nullptr)
            hoverHints.watch (*entry->knob, [key, &value = entry->value] (juce::Point<int>, bool dragging)
                              { return dragging ? hintWithValue (key, value.getText()) : hintFor (key); });
        else
            hoverHints.watch (*entry->box, [key] (juce::Point<int>, bool) { return hintFor (key); });
    }

    const auto watchFixed = [this] (juce::Component& control, ControlHintKey key)
    { hoverHints.watch (control, [key] (juce::Point<int>, bool) { return hintFor (key); }); };

    watchFixed (holdPill, ParameterKey::hold);
    watchFixed (corePill, ParameterKey::repeatOn);
    watchFixed (bypassPill, ParameterKey::bypass);
    watchFixed (powerPill, FixedControl::powerPill);
    watchFixed (patchBay, FixedControl::patchBay);
    watchFixed (*resizeCorner, FixedControl::resizeCorner);

    hoverHints.watch (presetBar, [this] (juce::Point<int> position, bool)
                      { return hintFor (presetZoneControl (presetBar.zoneAt (position.x))); });
}

// While the pointer rests on a control its hint stays up; once it leaves, the
// hint fades out with its text still showing.
void PlinketAudioProcessorEditor::showHoverHint()
{
    if (const auto hint = hoverHints.currentHint(); hint.isNotEmpty())
        showHint (hint, 1);
}
