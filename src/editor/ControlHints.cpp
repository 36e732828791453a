#include "editor/ControlHints.h"

#include "processor/ParameterTable.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array controlHints{
    ControlHint{ "pk_amount", {}, "THE CHANCE THAT A STEP GETS REPEATED" },
    ControlHint{ "pk_rate", {}, "THE STEP SIZE. FREE IGNORES THE TEMPO" },
    ControlHint{ "pk_length", {}, "HOW LONG A REPEAT LASTS. AUTO: TWO STEPS" },
    ControlHint{ "pk_repeats", {}, "HOW MANY TIMES THE SLICE IS HEARD" },
    ControlHint{ "pk_roll", {}, "RIGHT ROLLS FASTER, LEFT SLOWER, MIDDLE OFF" },
    ControlHint{ "pk_reverse", {}, "THE CHANCE A REPEAT PLAYS BACKWARDS" },
    ControlHint{ "pk_pitch", {}, "RIGHT PITCHES UP, LEFT DOWN, MIDDLE OFF" },
    ControlHint{ "pk_soft", {}, "LEFT SMOOTHS EVERY CUT, RIGHT HITS HARDER" },
    ControlHint{ "pk_seed", {}, "ANOTHER SEED, ANOTHER ROLL OF THE DICE" },
    ControlHint{ "pk_pattern", {}, "WHEN TO REPEAT: BY DICE, BY THE BAR OR IN FILLS" },
    ControlHint{ "pk_glide", {}, "RIGHT BENDS REPEATS UP, LEFT DOWN, MIDDLE OFF" },
    ControlHint{ "pk_tape", {}, "THE CHANCE OF A TAPE STOP OR START" },
    ControlHint{ "pk_snip", {}, "CUTS EACH REPEAT SHORT, LEAVING A GAP" },
    ControlHint{ "pk_fade", {}, "RIGHT SWELLS REPEATS IN, LEFT FADES OUT, MIDDLE OFF" },
    ControlHint{ "pk_filter", {}, "LEFT SWEEPS A LOW-PASS, RIGHT A HIGH-PASS, MIDDLE OFF" },
    ControlHint{ "pk_crush", {}, "FEWER BITS AND A LOWER RATE FOR GRITTY REPEATS" },
    ControlHint{ "mix", {}, "HOW MUCH PLINKET YOU HEAR OVER THE DRY TRACK" },
    ControlHint{ "gain", {}, "THE OUTPUT LEVEL, -24 TO +12 DB" },
    ControlHint{ "bypass", {}, "THE DRY TRACK, UNTOUCHED" },
    ControlHint{ "pk_hold", {}, "WHILE LIT, EVERY STEP REPEATS" },
    ControlHint{ "pk_core", {}, "OFF SWAPS REPEATS FOR ONE EFFECT PER STEP" },
    ControlHint{ hintKeys::powerPill, "ON", "THE WHOLE EFFECT ON OR OFF" },
    ControlHint{ hintKeys::presetMenu, "PRESETS", "CLICK TO LOAD, SAVE OR DELETE" },
    ControlHint{ hintKeys::previousPreset, "", "THE PREVIOUS PRESET" },
    ControlHint{ hintKeys::nextPreset, "", "THE NEXT PRESET" },
    ControlHint{ hintKeys::patchBay, "PATCH BAY", "CLICK A CABLE TO PULL IT" },
    ControlHint{ hintKeys::resizeCorner, "", "DRAG TO RESIZE THE WINDOW" },
};

const ControlHint* findHint (std::string_view key)
{
    const auto found =
        std::find_if (controlHints.begin(), controlHints.end(), [key] (const auto& hint) { return hint.key == key; });
    return found != controlHints.end() ? &*found : nullptr;
}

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
    if (const auto key = findParameterKey (hint.key))
        return toJuceString (parameterRow (*key).label);
    return toJuceString (hint.name);
}

juce::String hintFor (std::string_view key)
{
    const auto* hint = findHint (key);
    return hint != nullptr ? joined (controlNameOf (*hint), toJuceString (hint->help)) : juce::String();
}

juce::String hintWithValue (std::string_view key, const juce::String& valueText)
{
    const auto* hint = findHint (key);
    return hint != nullptr ? joined ((controlNameOf (*hint) + " " + valueText).trim(), toJuceString (hint->help))
                           : juce::String();
}
