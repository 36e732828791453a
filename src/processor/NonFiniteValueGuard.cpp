#include "NonFiniteValueGuard.h"

#include <cmath>

NonFiniteValueGuard::NonFiniteValueGuard (juce::AudioProcessor& processorToGuard) : processor (processorToGuard)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

NonFiniteValueGuard::~NonFiniteValueGuard()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void NonFiniteValueGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    // The framework clamps an infinity to a range end and keeps a NaN as it is;
    // either way the value the host meant is unknown, so the default stands in.
    if (auto* parameter = processor.getParameters()[parameterIndex])
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}
