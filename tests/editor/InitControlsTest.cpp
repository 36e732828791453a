/*
 * Tests that InitSlider and InitComboBox treat a popup-menu click (the right button, or the left
 * button with ctrl) as a call to their onInit callback instead of their usual drag or list. A
 * plain left click keeps the normal behaviour. The slider fixture builds a 48 by 48 rotary knob
 * resting at 0.5 and counts onInit calls. Each combo box test builds its own box. Events come from
 * mouseEventAt and go straight to the mouse handlers.
 */
#include "EditorTestHelpers.h"

#include "editor/InitComboBox.h"
#include "editor/InitSlider.h"

#include <gtest/gtest.h>

using plinket::test::mouseEventAt;

namespace
{
class InitSliderFixture : public ::testing::Test
{
protected:
    InitSliderFixture()
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setSize (48, 48);
        knob.onInit = [this] { ++initCalls; };
    }

    // Presses at the knob's centre and drags 40 pixels upwards.
    void pressAndDragUp (juce::ModifierKeys modifiers)
    {
        const juce::Point<float> down{ 24.0f, 24.0f };
        // From y 24 to y -16 is the 40 pixel upward drag, ending above the component's top edge.
        const juce::Point<float> dragged{ 24.0f, -16.0f };
        knob.mouseDown (mouseEventAt (knob, down, modifiers));
        // Drag and up events carry the press position as their origin, so the slider sees one
        // continuous gesture.
        knob.mouseDrag (mouseEventAt (knob, dragged, modifiers, down));
        knob.mouseUp (mouseEventAt (knob, dragged, modifiers, down));
    }

    InitSlider knob;
    int initCalls = 0;
};
} // namespace

TEST_F (InitSliderFixture, PopupMenuClickCallsOnInitAndLeavesTheKnob)
{
    for (const auto modifiers :
         { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        // The fixture is shared by both loop passes, so the count restarts for each modifier set.
        initCalls = 0;
        pressAndDragUp (modifiers);
        EXPECT_EQ (initCalls, 1) << modifiers.getRawFlags();
        // An unchanged 0.5 shows that the drag after a popup-menu press never moved the knob.
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.5) << modifiers.getRawFlags();
    }
}

TEST_F (InitSliderFixture, PopupMenuClickWithoutInitActionDoesNothing)
{
    knob.onInit = nullptr;
    pressAndDragUp (juce::ModifierKeys::rightButtonModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
}

TEST_F (InitSliderFixture, PlainClickDragsTheKnob)
{
    pressAndDragUp (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (initCalls, 0);
    // Only a clear rise above the starting 0.5 is checked, not the exact amount the drag adds.
    EXPECT_GT (knob.getValue(), 0.55);
}

TEST (InitComboBox, PopupMenuClickCallsOnInitInsteadOfOpeningTheList)
{
    for (const auto modifiers :
         { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        // A new box for each pass means every modifier set starts with a closed list and a zero
        // count.
        InitComboBox box;
        box.addItemList ({ "1/4", "1/8" }, 1);
        box.setSize (74, 22);
        auto initCalls = 0;
        box.onInit = [&] { ++initCalls; };

        box.mouseDown (mouseEventAt (box, { 30.0f, 11.0f }, modifiers));
        EXPECT_EQ (initCalls, 1) << modifiers.getRawFlags();
        EXPECT_FALSE (box.isPopupActive()) << modifiers.getRawFlags();
    }
}

TEST (InitComboBox, PlainClickOpensTheList)
{
    InitComboBox box;
    box.addItemList ({ "1/4", "1/8" }, 1);
    box.setSize (74, 22);
    auto initCalls = 0;
    box.onInit = [&] { ++initCalls; };

    box.mouseDown (mouseEventAt (box, { 30.0f, 11.0f }));
    EXPECT_EQ (initCalls, 0);
    EXPECT_TRUE (box.isPopupActive());
    // Closes the list the plain click opened before the box goes out of scope.
    box.hidePopup();
}
