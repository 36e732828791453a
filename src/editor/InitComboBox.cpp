/*
 * Sends a popup-menu click to onInit instead of opening the list; every other click reaches the
 * normal choice box.
 */
#include "editor/InitComboBox.h"

#include "editor/InitClick.h"

InitComboBox::InitComboBox() : juce::ComboBox (juce::String()) {}

void InitComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (isInitMenuClick (e))
    {
        if (onInit)
            onInit();
        return;
    }

    juce::ComboBox::mouseDown (e);
}
