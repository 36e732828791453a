#pragma once

#include "Tempo.h"

// The engine's choices. Each enumerator's value is the choice's index, which is
// what projects and presets store, so the order here is fixed for good.

enum class StepRate
{
    quarter = 0,
    eighth = 1,
    sixteenth = 2,
    thirtySecond = 3,
    half = 4,
    whole = 5,
    free = 6
};

enum class TriggerPattern
{
    dice = 0,
    everyBar = 1,
    everyTwoBars = 2,
    fillFour = 3,
    accel = 4,
    triplet = 5
};

enum class SliceLength
{
    automatic = 0,
    eighth = 1,
    beat = 2,
    twoBeats = 3,
    bar = 4,
    twoBars = 5
};

// What the engine did last, for the editor's flash: a repeat started, how it
// plays, or a step effect (which reuses the kinds of the repeats it resembles).
enum class EventKind
{
    none = 0,
    repeat = 1,
    reversedRepeat = 2,
    pitchedRepeat = 3,
    glideRepeat = 4,
    tape = 5
};

template <typename Choice>
constexpr int choiceCount = 0;
template <>
inline constexpr int choiceCount<StepRate> = 7;
template <>
inline constexpr int choiceCount<TriggerPattern> = 6;
template <>
inline constexpr int choiceCount<SliceLength> = 6;
template <>
inline constexpr int choiceCount<EventKind> = 6;

// A stored or host-sent index may be anything; it lands on the nearest choice.
template <typename Choice>
constexpr Choice choiceFromIndex (int index) noexcept
{
    if (index < 0)
        return Choice{};
    return static_cast<Choice> (index < choiceCount<Choice> ? index : choiceCount<Choice> - 1);
}

template <typename Choice>
constexpr int indexOf (Choice choice) noexcept
{
    return static_cast<int> (choice);
}

// How many beats a slice length holds; AUTO follows the step and holds none.
constexpr double beatsOf (SliceLength length) noexcept
{
    switch (length)
    {
        case SliceLength::eighth:
            return 0.5;
        case SliceLength::beat:
            return 1.0;
        case SliceLength::twoBeats:
            return 2.0;
        case SliceLength::bar:
            return 4.0;
        case SliceLength::twoBars:
            return 8.0;
        case SliceLength::automatic:
        default:
            return 0.0;
    }
}

// How many beats a step of the rate holds. FREE steps are measured in seconds
// (freeStepSeconds), but where a step's beats still matter they count as a
// thirty-second's. The choices are not in musical order: the half and the
// whole note come after the thirty-second.
constexpr double beatsOf (StepRate rate) noexcept
{
    switch (rate)
    {
        case StepRate::quarter:
            return 1.0;
        case StepRate::eighth:
            return 0.5;
        case StepRate::sixteenth:
            return 0.25;
        case StepRate::half:
            return 2.0;
        case StepRate::whole:
            return 4.0;
        case StepRate::thirtySecond:
        case StepRate::free:
        default:
            return 0.125;
    }
}

// A FREE step, whatever the tempo.
constexpr double freeStepSeconds = 0.125;

// The triplet pattern fits three steps where two would go.
constexpr double tripletFactor = 2.0 / 3.0;

constexpr double stepBeatsOf (StepRate rate, TriggerPattern pattern) noexcept
{
    return beatsOf (rate) * (pattern == TriggerPattern::triplet ? tripletFactor : 1.0);
}

// How long a step lasts while the clock runs free (FREE chosen, or no host
// transport playing): a FREE step its fixed time, any other as long as at the
// assumed tempo.
constexpr double freeRunningStepSeconds (StepRate rate, TriggerPattern pattern) noexcept
{
    return rate == StepRate::free ? freeStepSeconds : stepBeatsOf (rate, pattern) * (60.0 / tempo::assumed);
}
