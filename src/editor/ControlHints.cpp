/*
 * Keeps one help line per control in a fixed table and builds the hint text the editor shows. A
 * control is looked up by its parameter key or its fixed-control name. A parameter's control takes
 * its name from the parameter table's label, and the name and help are joined with a colon.
 * hintWithValue puts the dragged value between the name and the help.
 */
#include "editor/ControlHints.h"

#include <algorithm>
#include <array>

namespace
{
// Keys are compared as variants, so a ParameterKey and a FixedControl never match each other even
// where their underlying numbers agree. Parameter entries leave the name empty because
// controlNameOf reads their label from the table. getControlHints hands out the entries in this
// order.
constexpr std::array controlHints{
    ControlHint{ ParameterKey::amount, {}, "THE CHANCE THAT A STEP GETS REPEATED" },
    ControlHint{ ParameterKey::rate, {}, "THE STEP SIZE. FREE IGNORES THE TEMPO" },
    ControlHint{ ParameterKey::length, {}, "HOW LONG A REPEAT LASTS. AUTO: TWO STEPS" },
    ControlHint{ ParameterKey::repeats, {}, "HOW MANY TIMES THE SLICE IS HEARD" },
    ControlHint{ ParameterKey::roll, {}, "RIGHT ROLLS FASTER, LEFT SLOWER, MIDDLE OFF" },
    ControlHint{ ParameterKey::reverse, {}, "THE CHANCE A REPEAT PLAYS BACKWARDS" },
    ControlHint{ ParameterKey::pitch, {}, "RIGHT PITCHES UP, LEFT DOWN, MIDDLE OFF" },
    ControlHint{ ParameterKey::declickPunch, {}, "LEFT SMOOTHS EVERY CUT, RIGHT HITS HARDER" },
    ControlHint{ ParameterKey::seed, {}, "ANOTHER SEED, ANOTHER ROLL OF THE DICE" },
    ControlHint{ ParameterKey::pattern, {}, "WHEN TO REPEAT: BY DICE, BY THE BAR OR IN FILLS" },
    ControlHint{ ParameterKey::glide, {}, "RIGHT BENDS REPEATS UP, LEFT DOWN, MIDDLE OFF" },
    ControlHint{ ParameterKey::tape, {}, "THE CHANCE OF A TAPE STOP OR START" },
    ControlHint{ ParameterKey::snip, {}, "CUTS EACH REPEAT SHORT, LEAVING A GAP" },
    ControlHint{ ParameterKey::fade, {}, "RIGHT SWELLS REPEATS IN, LEFT FADES OUT, MIDDLE OFF" },
    ControlHint{ ParameterKey::filter, {}, "LEFT SWEEPS A LOW-PASS, RIGHT A HIGH-PASS, MIDDLE OFF" },
    ControlHint{ ParameterKey::crush, {}, "FEWER BITS AND A LOWER RATE FOR GRITTY REPEATS" },
    ControlHint{ ParameterKey::mix, {}, "HOW MUCH PLINKET YOU HEAR OVER THE DRY TRACK" },
    ControlHint{ ParameterKey::gain, {}, "THE OUTPUT LEVEL, -24 TO +12 DB" },
    ControlHint{ ParameterKey::bypass, {}, "THE DRY TRACK, UNTOUCHED" },
    ControlHint{ ParameterKey::hold, {}, "WHILE LIT, EVERY STEP REPEATS" },
    ControlHint{ ParameterKey::repeatOn, {}, "OFF SWAPS REPEATS FOR ONE EFFECT PER STEP" },
    ControlHint{ FixedControl::powerPill, "ON", "THE WHOLE EFFECT ON OR OFF" },
    ControlHint{ FixedControl::presetMenu, "PRESETS", "CLICK TO LOAD, SAVE OR DELETE" },
    ControlHint{ FixedControl::previousPreset, "", "THE PREVIOUS PRESET" },
    ControlHint{ FixedControl::nextPreset, "", "THE NEXT PRESET" },
    ControlHint{ FixedControl::patchBay, "PATCH BAY", "CLICK A CABLE TO PULL IT" },
    ControlHint{ FixedControl::resizeCorner, "", "DRAG TO RESIZE THE WINDOW" },
};

// A linear search that returns the first match, or null when the key has no entry. If a key were
// listed twice, the later entry would never be found.
const ControlHint* findHint (ControlHintKey key)
{
    const auto found =
        std::find_if (controlHints.begin(), controlHints.end(), [key] (const auto& hint) { return hint.key == key; });
    return found != controlHints.end() ? &*found : nullptr;
}

// With an empty head, as for the next-preset arrow, the help stands alone. Otherwise it reads, for
// example, "PRESETS: CLICK TO LOAD, SAVE OR DELETE".
juce::String joined (const juce::String& head, const juce::String& help)
{
    return head.isEmpty() ? help : head + ": " + help;
}
} // namespace

std::span<const ControlHint> getControlHints()
{
    return controlHints;
}

// A parameter's control is named as the parameter table labels it.
juce::String controlNameOf (const ControlHint& hint)
{
    if (const auto* key = std::get_if<ParameterKey> (&hint.key))
        return toJuceString (parameterRow (*key).label);
    return toJuceString (hint.name);
}

juce::String hintFor (ControlHintKey key)
{
    const auto* hint = findHint (key);
    // A key without an entry gives an empty string, not a bare name.
    return hint != nullptr ? joined (controlNameOf (*hint), toJuceString (hint->help)) : juce::String();
}

juce::String hintWithValue (ControlHintKey key, const juce::String& valueText)
{
    const auto* hint = findHint (key);
    // Trimming removes the stray space when the name or the value is empty. A nameless control
    // showing "3" reads "3: help", and an empty value leaves just the name before the colon.
    return hint != nullptr ? joined ((controlNameOf (*hint) + " " + valueText).trim(), toJuceString (hint->help))
                           : juce::String();
}
