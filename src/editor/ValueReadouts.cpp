/*
 * Turns a parameter value into the text shown under its control. Each rule first rounds to an
 * integer percentage, semitone count or choice index, and the bipolar rules pass that integer with
 * a direction to directionAndPercent, which reads OFF when readsOff says the amount is nothing.
 * The of function picks the rule from the row's ReadoutRule and gives empty text for none.
 */
#include "editor/ValueReadouts.h"

#include "engine/DeclickPunch.h"
#include "engine/EngineMath.h"

#include <cmath>

namespace readout
{
namespace
{
juce::String percentOf (int amount)
{
    return juce::String (amount) + " %";
}

// A bipolar control's readout: "OFF" once the amount rounds to nothing,
// otherwise the word for its direction and the amount.
juce::String directionAndPercent (int amount, bool positive, const char* positiveWord, const char* negativeWord)
{
    // Tested on the rounded integer, not the raw value, so the word always agrees with the
    // percentage that would be shown.
    if (readsOff (amount))
        return "OFF";
    return juce::String (positive ? positiveWord : negativeWord) + " " + percentOf (amount);
}

juce::String semitones (int steps)
{
    // Only positive counts get a plus sign: 3 reads "+3 st", -3 reads "-3 st" through its own
    // minus, and 0 reads "0 st".
    return (steps > 0 ? "+" : "") + juce::String (steps) + " st";
}
} // namespace

juce::String percent (double value)
{
    return percentOf (juce::roundToInt (value * 100.0));
}

juce::String wholeNumber (double value)
{
    // The cast truncates toward zero instead of rounding: 4.9 reads "4" and -1.5 reads "-1".
    return juce::String ((int) value);
}

juce::String roll (double value)
{
    // The magnitude gives the percentage and the sign picks the word: -0.25 gives 25 and reads
    // "SLOWER 25 %".
    return directionAndPercent (juce::roundToInt (std::abs (value) * 100.0), value > 0.0, "FASTER", "SLOWER");
}

juce::String pitch (double value)
{
    // The middle is subtracted before scaling, so a value at the middle reads "0 st" whatever the
    // span is.
    return semitones (juce::roundToInt ((value - pitchControl::middle) * pitchControl::spanSemitones));
}

juce::String declickPunch (double value)
{
    // The percentage is how far the knob has turned from the middle towards an end.
    const auto fromMiddle = std::abs (value - declickPunch::middle) / declickPunch::middle;
    // Dividing by the middle makes both ends read 100 %: with a middle of m, a value of m/2 is 0.5
    // from it and reads "DECLICK 50 %"; the >= test places the middle itself on the PUNCH side.
    return directionAndPercent (juce::roundToInt (fromMiddle * 100.0), value >= declickPunch::middle, "PUNCH",
                                "DECLICK");
}

juce::String glide (double value)
{
    // Glide bends by up to an octave either way.
    const auto steps = juce::roundToInt (value * semitonesPerOctave);
    // The OFF test runs on the rounded step count, the same integer the semitone text would show.
    return readsOff (steps) ? juce::String ("OFF") : semitones (steps);
}

juce::String fade (double value)
{
    return directionAndPercent (juce::roundToInt (std::abs (value) * 100.0), value > 0.0, "IN", "OUT");
}

juce::String filter (double value)
{
    return directionAndPercent (juce::roundToInt (std::abs (value) * 100.0), value > 0.0, "HP", "LP");
}

juce::String choice (std::span<const std::string_view> choices, double value)
{
    if (choices.empty())
        return {};
    // Rounds to the nearest index, then clamps into the list: with three choices, 2.6 rounds to 3
    // and reads as the last, -1.2 rounds to -1 and reads as the first.
    return toJuceString (choices[(size_t) juce::jlimit (0, (int) choices.size() - 1, juce::roundToInt (value))]);
}

juce::String decibels (double value)
{
    // One decimal place: -3.54 reads "-3.5 dB".
    return juce::String (value, 1) + " dB";
}

juce::String of (const ParameterRow& row, double value)
{
    switch (row.readout)
    {
        case ReadoutRule::percent:
            return percent (value);
        case ReadoutRule::wholeNumber:
            return wholeNumber (value);
        case ReadoutRule::roll:
            return roll (value);
        case ReadoutRule::pitch:
            return pitch (value);
        case ReadoutRule::declickPunch:
            return declickPunch (value);
        case ReadoutRule::glide:
            return glide (value);
        case ReadoutRule::fade:
            return fade (value);
        case ReadoutRule::filter:
            return filter (value);
        case ReadoutRule::choiceText:
            return choice (row.choices, value);
        case ReadoutRule::decibels:
            return decibels (value);
        case ReadoutRule::none:
            break;
    }
    // Reached only for ReadoutRule::none, which gives empty text.
    return {};
}
} // namespace readout
