#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A choice box whose popup-menu click calls onInit instead of opening its list.
class InitComboBox : public juce::ComboBox
{
public:
    InitComboBox();

    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onInit;
};
