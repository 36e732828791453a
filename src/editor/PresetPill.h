#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The preset bar: the current preset's name between a previous and a next
// arrow. A click near either end steps, a click in between opens the menu.
class PresetPill : public juce::Component
{
public:
    enum class Zone
    {
        previous,
        menu,
        next
    };

    // Which part of the pill a horizontal position in it falls on.
    Zone zoneAt (int x) const;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Shows the preset's name in capitals, dimmed while the sound differs from
    // the preset, and repaints only when either has changed.
    void showPreset (const juce::String& presetName, bool matchesPreset);

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onOpenMenu;

    juce::String displayText{ "INIT" };
    bool clean = true;
};
