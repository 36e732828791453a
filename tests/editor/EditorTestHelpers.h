/*
 * Header-only helpers for the editor tests: painting a component or a drawing into a cleared
 * software image, comparing colours and images, finding direct children by type and predicate, and
 * building mouse events. Control lookups search only a parent's immediate children and depend on
 * their order: each knob or box comes first, then its name label, then its value label.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace plinket::test
{
// Paints the component, ignoring its alpha, onto a transparent software image
// of its own size.
inline juce::Image renderComponent (juce::Component& component)
{
    // The last argument clears the image, so unpainted pixels stay transparent.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Passing true makes paintEntireComponent ignore the component's alpha.
    component.paintEntireComponent (g, true);
    return image;
}

inline juce::Image renderDrawing (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // A cleared image of the given size that the callback draws into.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    // The coordinates are truncated toward zero, so 3.9 reads pixel 3.
    return image.getPixelAt ((int) x, (int) y);
}

// True when every channel, alpha included, is within tolerance.
inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    return std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance
           && std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes are never equal.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches = {})
{
    // Only the parent's direct children are checked, and the first match is returned. An empty
    // predicate matches any child of the type.
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (! matches || matches (*typed)))
            return typed;
    return nullptr;
}

// A control as the user finds it: by the name printed above it. Each control is
// added just before its name label and its value label.
struct NamedControl
{
    juce::Component* control = nullptr;
    juce::Label* name = nullptr;
    juce::Label* value = nullptr;
};

inline NamedControl findNamedControl (juce::Component& parent, const juce::String& name)
{
    const auto& children = parent.getChildren();
    // Starts at 1 and stops one before the end, so the children on both sides of a matching label
    // always exist.
    for (int i = 1; i + 1 < children.size(); ++i)
        if (auto* label = dynamic_cast<juce::Label*> (children[i]); label != nullptr && label->getText() == name)
            return { children[i - 1], label, dynamic_cast<juce::Label*> (children[i + 1]) };
    // Returns all nulls when no label carries the name.
    return {};
}

// Every knob and choice box among the parent's children, with its two labels.
inline std::vector<NamedControl> namedControlsIn (juce::Component& parent)
{
    std::vector<NamedControl> found;
    const auto& children = parent.getChildren();
    // Each child is checked as the first of a triple of control, name label and value label.
    // Triples that do not fit this order are skipped.
    for (int i = 0; i + 2 < children.size(); ++i)
    {
        const auto isControl = dynamic_cast<juce::Slider*> (children[i]) != nullptr
                               || dynamic_cast<juce::ComboBox*> (children[i]) != nullptr;
        auto* name = dynamic_cast<juce::Label*> (children[i + 1]);
        auto* value = dynamic_cast<juce::Label*> (children[i + 2]);
        if (isControl && name != nullptr && value != nullptr)
            found.push_back ({ children[i], name, value });
    }
    return found;
}

// A mouse event on the component at a position, as the framework would deliver it.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers, juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    // The event time and the mouse-down time are the same instant, the click count is 1, and the
    // event counts as dragged only when the position differs from the down position.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             1,
             position != downPosition };
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    // Pressing where the event happens, so the event is never a drag; the left button is held by
    // default.
    return mouseEventAt (component, position, modifiers, position);
}
} // namespace plinket::test
