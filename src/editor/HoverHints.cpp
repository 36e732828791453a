#include "editor/HoverHints.h"

#include "editor/InitClick.h"

HoverHints::~HoverHints()
{
    for (auto& [control, hintAt] : watched)
        if (control != nullptr)
            control->removeMouseListener (this);
}

// Children count as the control: a choice box's text is a label of its own.
void HoverHints::watch (juce::Component& control, HintAt hintAt)
{
    watched.push_back ({ &control, std::move (hintAt) });
    control.addMouseListener (this, true);
}

juce::String HoverHints::currentHint() const
{
    if (! juce::isPositiveAndBelow (hovered, (int) watched.size()) || watched[(size_t) hovered].control == nullptr)
        return {};

    return watched[(size_t) hovered].hintAt (position, dragging);
}

void HoverHints::mouseEnter (const juce::MouseEvent& event)
{
    follow (event);
}

void HoverHints::mouseMove (const juce::MouseEvent& event)
{
    follow (event);
}

// Moving from a control onto one of its children leaves the control first and
// enters the child at once, which finds the control again.
void HoverHints::mouseExit (const juce::MouseEvent&)
{
    if (! dragging)
        hovered = -1;
}

// A click for the init menu opens a menu instead of moving the control.
void HoverHints::mouseDown (const juce::MouseEvent& event)
{
    dragging = ! isInitMenuClick (event);
    follow (event);
}

void HoverHints::mouseDrag (const juce::MouseEvent& event)
{
    follow (event);
}

void HoverHints::mouseUp (const juce::MouseEvent& event)
{
    dragging = false;
    follow (event);
}

void HoverHints::follow (const juce::MouseEvent& event)
{
    hovered = indexOfControlAround (event.eventComponent);
    if (hovered >= 0)
        position = event.getEventRelativeTo (watched[(size_t) hovered].control).getPosition();
}

int HoverHints::indexOfControlAround (const juce::Component* component) const
{
    for (size_t i = 0; i < watched.size(); ++i)
    {
        const auto* control = watched[i].control.getComponent();
        if (control != nullptr && (component == control || control->isParentOf (component)))
            return (int) i;
    }
    return -1;
}
