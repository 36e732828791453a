#pragma once

#include "EngineTiming.h"

#include <juce_core/juce_core.h>

#include <cmath>

// A control that scales the signal sample by sample cannot be taken from one block
// to the next at a step, or the step is heard as a click. These one-pole glides
// (engineTiming::controlGlideSeconds) carry such a control to each block's value; the
// processor's mix and output gain and the engine's fade, punch and filter amounts
// all move this way.
namespace controlSmoothing
{
// Within this of its target a glide lands on it.
inline constexpr float landingTolerance = 1.0e-5f;

inline float coefficientFor (double sampleRate) noexcept
{
    return 1.0f - std::exp (-1.0f / (float) (sampleRate * engineTiming::controlGlideSeconds));
}

// In single precision the one-pole's step rounds away to nothing a little short of
// the landing tolerance; a step that no longer moves lands as well, so the value
// always ends exactly on its target.
inline float towards (float current, float target, float coefficient) noexcept
{
    const float next = current + (target - current) * coefficient;
    return std::abs (target - next) <= landingTolerance || juce::exactlyEqual (next, current) ? target : next;
}

// One control's value on its way to the latest setting.
class Glide
{
public:
    void setTarget (float newTarget) noexcept { target = newTarget; }
    void land() noexcept { value = target; }
    bool hasLanded() const noexcept { return juce::exactlyEqual (value, target); }
    void advance (float coefficient) noexcept { value = towards (value, target, coefficient); }
    float current() const noexcept { return value; }

private:
    float value = 0.0f;
    float target = 0.0f;
};
} // namespace controlSmoothing
