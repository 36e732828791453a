#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Knows which watched control the pointer rests on and whether it is dragging
// it, from the controls' own mouse events. It only listens, so every click
// still reaches the control.
class HoverHints : private juce::MouseListener
{
public:
    // A control's hint for a pointer at this position in the control, while
    // dragging it or not.
    using HintAt = std::function<juce::String (juce::Point<int> position, bool dragging)>;

    HoverHints() = default;
    ~HoverHints() override;

    void watch (juce::Component& control, HintAt hintAt);

    // The hint of the control under the pointer; empty when it rests on none.
    juce::String currentHint() const;

private:
    struct Watched
    {
        juce::Component::SafePointer<juce::Component> control;
        HintAt hintAt;
    };

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void follow (const juce::MouseEvent& event);
    int indexOfControlAround (const juce::Component* component) const;

    std::vector<Watched> watched;
    int hovered = -1;
    juce::Point<int> position;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE (HoverHints)
};
