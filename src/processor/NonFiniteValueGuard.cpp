/*
 * Listens to every parameter from construction and polls at 20 Hz. parameterValueChanged puts a
 * non-finite value back to the default. On a locked message thread it tells the listeners at once;
 * elsewhere it sets a per-parameter flag and anyUntold, which timerCallback later drains.
 */
#include "NonFiniteValueGuard.h"

#include <cmath>

NonFiniteValueGuard::NonFiniteValueGuard (juce::AudioProcessor& processorToGuard) :
    processor (processorToGuard),
    untold (std::make_unique<std::atomic<bool>[]> ((size_t) processor.getParameters().size()))
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);

    startTimerHz (20);
}

NonFiniteValueGuard::~NonFiniteValueGuard()
{
    stopTimer();
    {
        // Taking and dropping the lock waits out a timerCallback already running, so listeners are
        // removed and the flags freed only after it returns.
        const std::scoped_lock waitForARunningCallback (callbackLock);
    }
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void NonFiniteValueGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    auto* parameter = processor.getParameters()[parameterIndex];
    if (parameter == nullptr)
        return;

    // The framework clamps an infinity to a range end and keeps a NaN as it is;
    // either way the value the host meant is unknown, so the default stands in.
    parameter->setValue (parameter->getDefaultValue());

    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        parameter->sendValueChangedMessageToListeners (parameter->getDefaultValue());
        return;
    }

    untold[(size_t) parameterIndex].store (true);
    anyUntold.store (true);
}

void NonFiniteValueGuard::timerCallback()
{
    const std::scoped_lock lock (callbackLock);
    // The summary flag is cleared before the scan, so a flag raised during the scan is picked up
    // by the next tick.
    if (! anyUntold.exchange (false))
        return;

    const auto& parameters = processor.getParameters();
    for (int index = 0; index < parameters.size(); ++index)
        if (untold[(size_t) index].exchange (false))
            parameters[index]->sendValueChangedMessageToListeners (parameters[index]->getValue());
}
