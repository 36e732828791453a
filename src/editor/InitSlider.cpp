#include "editor/InitSlider.h"

#include "editor/InitClick.h"

void InitSlider::mouseDown (const juce::MouseEvent& e)
{
    // The slider never sees this click, so it neither starts a drag nor jumps.
    if (isInitMenuClick (e))
    {
        if (onInit)
            onInit();
        return;
    }

    juce::Slider::mouseDown (e);
}
