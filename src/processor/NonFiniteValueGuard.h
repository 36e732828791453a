#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

// A damaged automation lane or a buggy controller script can hand a parameter
// NaN or infinity; the framework's wrappers pass it through unfiltered. This
// guard listens to every parameter of a processor and puts such a value back
// to the parameter's default at once, on the thread that set it, so the audio
// path, the editor and saved states never see it.
//
// A host sets parameters on its audio thread, where telling the parameter's
// listeners again would take the framework's listener lock; there the guard only
// puts the value back, and tells the listeners (the editor, the host) from the
// message thread a moment later.
class NonFiniteValueGuard : private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    explicit NonFiniteValueGuard (juce::AudioProcessor& processorToGuard);
    ~NonFiniteValueGuard() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    juce::AudioProcessor& processor;
    // Per parameter: put back away from the message thread, its listeners not yet told.
    std::unique_ptr<std::atomic<bool>[]> untold;
    std::atomic<bool> anyUntold{ false };
    // An LV2 host ends an instance on its own thread; the framework's stopTimer()
    // does not wait for a callback already running on the message thread.
    std::mutex callbackLock;

    JUCE_DECLARE_NON_COPYABLE (NonFiniteValueGuard)
};
