#include "presets/FactoryPresetBank.h"

// Choice parameters are given by index: pk_rate 0 "1/4", 1 "1/8", 2 "1/16",
// 3 "1/32"; pk_length 2 "1 BEAT", 3 "2 BEATS", 4 "1 BAR"; pk_pattern
// 1 "EVERY BAR", 2 "EVERY 2 BARS", 5 "TRIPLET". Pitch values sit 5 or 7
// twenty-fourths of the range away from the centre 0.5.
const std::vector<FactoryPreset>& getFactoryPresetBank()
{
    using enum ParameterKey;

    static const std::vector<FactoryPreset> bank{
        { "Init", {} },
        { "Gentle Hiccup", { { amount, 0.2f }, { rate, 2.0f }, { repeats, 3.0f } } },
        { "Machine Gun", { { amount, 1.0f }, { rate, 3.0f }, { repeats, 8.0f }, { reverse, 0.0f } } },
        { "Rewind Room", { { amount, 0.5f }, { reverse, 0.95f }, { rate, 1.0f } } },
        { "Broken Toy", { { amount, 0.5f }, { reverse, 0.4f }, { rate, 2.0f }, { pitch, 0.29167f } } },
        { "Tape Chewer", { { rate, 1.0f }, { reverse, 0.6f }, { pitch, 0.20833f }, { amount, 0.4f }, { tape, 0.5f } } },
        { "Crunchy Toast", { { crush, 1.0f } } },
        { "Short Fuse", { { rate, 2.0f }, { snip, 0.5f } } },
        { "Speed Bump", { { length, 2.0f }, { roll, 1.0f } } },
        { "Power Cut", { { tape, 0.9f }, { length, 3.0f } } },
        { "Deep Breath", { { reverse, 0.9f }, { fade, 0.8f } } },
        { "Popcorn", { { amount, 0.7f }, { rate, 2.0f }, { pitch, 1.0f }, { snip, 0.8f } } },
        { "Helium Rewind", { { rate, 0.0f }, { reverse, 1.0f }, { pitch, 0.7917f }, { length, 3.0f } } },
        { "Stair Climber", { { rate, 2.0f }, { glide, 0.6f }, { length, 2.0f } } },
        { "Woodpecker", { { rate, 3.0f }, { filter, 0.6f }, { length, 2.0f } } },
        { "Chewy Cassette",
          { { amount, 0.5f },
            { rate, 1.0f },
            { repeats, 4.0f },
            { pitch, 0.20833f },
            { reverse, 0.6f },
            { tape, 0.5f },
            { length, 2.0f },
            { crush, 0.3f } } },
        { "Robot Hiccup",
          { { amount, 0.45f },
            { rate, 2.0f },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { length, 2.0f },
            { snip, 0.7f },
            { crush, 0.6f } } },
        { "Triplet Trampoline",
          { { amount, 0.5f },
            { rate, 1.0f },
            { pattern, 5.0f },
            { repeats, 2.0f },
            { reverse, 0.2f },
            { length, 2.0f },
            { snip, 0.35f },
            { pitch, 0.70833f } } },
        { "Sinking Feeling",
          { { amount, 0.4f },
            { rate, 0.0f },
            { repeats, 4.0f },
            { reverse, 0.0f },
            { length, 3.0f },
            { roll, -1.0f },
            { glide, -1.0f },
            { fade, -0.5f } } },
        { "Bouncy Ball",
          { { pattern, 1.0f },
            { length, 3.0f },
            { rate, 1.0f },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { roll, 1.0f },
            { fade, -0.9f } } },
        { "Drum Roll Please",
          { { pattern, 2.0f },
            { length, 4.0f },
            { rate, 1.0f },
            { repeats, 2.0f },
            { reverse, 0.0f },
            { roll, 1.0f },
            { fade, 0.6f },
            { glide, 0.5f } } },
    };

    return bank;
}

juce::StringArray getFactoryPresetNames()
{
    juce::StringArray names;
    for (const auto& preset : getFactoryPresetBank())
        names.add (preset.name);
    return names;
}
