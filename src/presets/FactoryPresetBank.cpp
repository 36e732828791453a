/*
 * Holds the factory presets as one table, built on the first call and kept for the program's life.
 * Each entry pairs a name with the settings it changes, in each parameter's own units. Choice
 * parameters are written through their enums, so a choice given to the wrong parameter fails to
 * compile. getFactoryPresetNames walks the same table, so names come out in bank order.
 */
#include "presets/FactoryPresetBank.h"

// Pitch values sit 5 or 7 semitones, twenty-fourths of the range, away from
// the centre 0.5; they are written as saved, so the presets keep their sound.
const std::vector<FactoryPreset>& getFactoryPresetBank()
{
    using enum ParameterKey;

    // A function-local static is built once, on the first call, and C++ makes that first build
    // happen once even when threads race to it. Among the pitch values, 0.29167 is 0.5 − 5/24 and
    // 0.20833 is 0.5 − 7/24, while 0.70833 and 0.7917 are 0.5 + 5/24 and 0.5 + 7/24. "Init" lists
    // nothing, so every parameter it carries takes its default. Negative values such as roll −1.0
    // are in the parameter's own units.
    static const std::vector<FactoryPreset> bank{
        { "Init", {} },
        { "Gentle Hiccup", { { amount, 0.2f }, { rate, StepRate::sixteenth }, { repeats, 3.0f } } },
        { "Machine Gun", { { amount, 1.0f }, { rate, StepRate::thirtySecond }, { repeats, 8.0f }, { reverse, 0.0f } } },
        { "Rewind Room", { { amount, 0.5f }, { reverse, 0.95f }, { rate, StepRate::eighth } } },
        { "Broken Toy", { { amount, 0.5f }, { reverse, 0.4f }, { rate, StepRate::sixteenth }, { pitch, 0.29167f } } },
        { "Tape Chewer",
          { { rate, StepRate::eighth }, { reverse, 0.6f }, { pitch, 0.20833f }, { amount, 0.4f }, { tape, 0.5f } } },
        { "Crunchy Toast", { { crush, 1.0f } } },
        { "Short Fuse", { { rate, StepRate::sixteenth }, { snip, 0.5f } } },
        { "Speed Bump", { { length, SliceLength::beat }, { roll, 1.0f } } },
        { "Power Cut", { { tape, 0.9f }, { length, SliceLength::twoBeats } } },
        { "Deep Breath", { { reverse, 0.9f }, { fade, 0.8f } } },
        { "Popcorn", { { amount, 0.7f }, { rate, StepRate::sixteenth }, { pitch, 1.0f }, { snip, 0.8f } } },
        { "Helium Rewind",
          { { rate, StepRate::quarter }, { reverse, 1.0f }, { pitch, 0.7917f }, { length, SliceLength::twoBeats } } },
        { "Stair Climber", { { rate, StepRate::sixteenth }, { glide, 0.6f }, { length, SliceLength::beat } } },
        { "Woodpecker", { { rate, StepRate::thirtySecond }, { filter, 0.6f }, { length, SliceLength::beat } } },
        { "Chewy Cassette",
          { { amount, 0.5f },
            { rate, StepRate::eighth },
            { repeats, 4.0f },
            { pitch, 0.20833f },
            { reverse, 0.6f },
            { tape, 0.5f },
            { length, SliceLength::beat },
            { crush, 0.3f } } },
        { "Robot Hiccup",
          { { amount, 0.45f },
            { rate, StepRate::sixteenth },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { length, SliceLength::beat },
            { snip, 0.7f },
            { crush, 0.6f } } },
        { "Triplet Trampoline",
          { { amount, 0.5f },
            { rate, StepRate::eighth },
            { pattern, TriggerPattern::triplet },
            { repeats, 2.0f },
            { reverse, 0.2f },
            { length, SliceLength::beat },
            { snip, 0.35f },
            { pitch, 0.70833f } } },
        { "Sinking Feeling",
          { { amount, 0.4f },
            { rate, StepRate::quarter },
            { repeats, 4.0f },
            { reverse, 0.0f },
            { length, SliceLength::twoBeats },
            { roll, -1.0f },
            { glide, -1.0f },
            { fade, -0.5f } } },
        { "Bouncy Ball",
          { { pattern, TriggerPattern::everyBar },
            { length, SliceLength::twoBeats },
            { rate, StepRate::eighth },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { roll, 1.0f },
            { fade, -0.9f } } },
        { "Drum Roll Please",
          { { pattern, TriggerPattern::everyTwoBars },
            { length, SliceLength::bar },
            { rate, StepRate::eighth },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { roll, 1.0f },
            { fade, 0.6f },
            { glide, 0.5f } } },
    };

    // The same vector is returned on every call, so references to it and its entries stay valid.
    return bank;
}

juce::StringArray getFactoryPresetNames()
{
    juce::StringArray names;
    // Names are added in bank order, so index i here names the bank's entry i.
    for (const auto& preset : getFactoryPresetBank())
        names.add (preset.name);
    return names;
}
