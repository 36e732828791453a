#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A damaged automation lane or a buggy controller script can hand a parameter
// NaN or infinity; the framework's wrappers pass it through unfiltered. This
// guard listens to every parameter of a processor and puts such a value back
// to the parameter's default at once, on the thread that set it, so the audio
// path, the editor and saved states never see it.
class NonFiniteValueGuard : private juce::AudioProcessorParameter::Listener
{
public:
    explicit NonFiniteValueGuard (juce::AudioProcessor& processorToGuard);
    ~NonFiniteValueGuard() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (NonFiniteValueGuard)
};
