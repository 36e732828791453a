/*
 * Checks what hosts see of the processor against fixed expectations. It covers the 21-row
 * parameter table in host index order, the choice texts in their stored order, a fresh instance's
 * identity and capability answers, and which bus layouts are accepted. Each test builds its own
 * processor and reads it through getParameters or the parameter state.
 */
#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter. min, max, interval and defaultValue are in real units, not the host's 0
// to 1 range. defaultText is the display text at the default.
struct ParameterRow
{
    const char* id;
    const char* name;
    // For choice rows, max is the number of choices minus one. pk_rate has 7 texts, so it runs 0
    // to 6 in steps of 1, and its default 1 shows as "1/8".
    float min, max, interval, defaultValue;
    const char* defaultText;
};

// The host-visible parameter table, in the order hosts number the parameters.
const ParameterRow expectedParameters[]{
    { "pk_amount", "Plinket Amount", 0.0f, 1.0f, 0.0001f, 0.5f, "0.5000" },
    { "pk_rate", "Plinket Rate", 0.0f, 6.0f, 1.0f, 1.0f, "1/8" },
    { "pk_repeats", "Plinket Repeats", 1.0f, 16.0f, 1.0f, 4.0f, "4" },
    { "pk_roll", "Plinket Roll", -1.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_soft", "Plinket Declick/Punch", 0.0f, 1.0f, 0.0001f, 0.5f, "0.5000" },
    { "pk_reverse", "Plinket Reverse", 0.0f, 1.0f, 0.0001f, 0.25f, "0.2500" },
    { "pk_pitch", "Plinket Pitch", 0.0f, 1.0f, 0.0001f, 0.5f, "0.5000" },
    { "pk_seed", "Plinket Seed", 1.0f, 9999.0f, 1.0f, 42.0f, "42" },
    { "pk_glide", "Plinket Glide", -1.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_tape", "Plinket Tape", 0.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_snip", "Plinket Snip", 0.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_fade", "Plinket Fade", -1.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_filter", "Plinket Filter", -1.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_pattern", "Plinket Pattern", 0.0f, 5.0f, 1.0f, 0.0f, "DICE" },
    { "pk_hold", "Plinket Hold", 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
    { "pk_crush", "Plinket Crush", 0.0f, 1.0f, 0.0001f, 0.0f, "0.0000" },
    { "pk_length", "Plinket Length", 0.0f, 5.0f, 1.0f, 0.0f, "AUTO" },
    { "pk_core", "Plinket Repeat", 0.0f, 1.0f, 1.0f, 1.0f, "On" },
    { "mix", "Mix", 0.0f, 1.0f, 0.0001f, 1.0f, "1.0000" },
    { "gain", "Output", -24.0f, 12.0f, 0.1f, 0.0f, "0.0" },
    { "bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
};

const juce::RangedAudioParameter& parameterAt (const PlinketAudioProcessor& processor, int index)
{
    // Every host parameter is expected to be a RangedAudioParameter, so its range and conversions
    // can be read.
    return *dynamic_cast<const juce::RangedAudioParameter*> (processor.getParameters()[index]);
}
} // namespace

TEST (Parameters, HostSeesTheTableInOrder)
{
    PlinketAudioProcessor processor;
    // Asserted rather than expected, so the loop below never indexes past either list.
    ASSERT_EQ (processor.getParameters().size(), (int) std::size (expectedParameters));

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& row = expectedParameters[i];
        const auto& parameter = parameterAt (processor, i);
        // Failures inside the loop are tagged with the parameter's ID.
        SCOPED_TRACE (row.id);

        EXPECT_EQ (parameter.getParameterID(), row.id);
        // A 100-character limit lets the full name come back untruncated for comparison.
        EXPECT_EQ (parameter.getName (100), row.name);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getLabel(), "");
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FLOAT_EQ (parameter.getNormalisableRange().start, row.min);
        EXPECT_FLOAT_EQ (parameter.getNormalisableRange().end, row.max);
        EXPECT_FLOAT_EQ (parameter.getNormalisableRange().skew, 1.0f);
        // The step is compared only for float parameters. The interval given for choice and bool
        // rows goes unchecked.
        if (dynamic_cast<const juce::AudioParameterFloat*> (&parameter) != nullptr)
        {
            EXPECT_FLOAT_EQ (parameter.getNormalisableRange().interval, row.interval);
        }
        // The default is checked three ways: the normalised default converted to real units, the
        // raw value held in the parameter state, and the display text.
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue (row.id)->load(), row.defaultValue);
        EXPECT_EQ (parameter.getCurrentValueAsText(), juce::String (row.defaultText));
    }
}

TEST (Parameters, ChoiceTextsKeepTheirStoredOrder)
{
    PlinketAudioProcessor processor;
    auto choicesOf = [&] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.getParameterState().getParameter (id))->choices; };

    // A choice is stored as its index, so reordering a list would change which text an existing
    // index shows.
    EXPECT_EQ (choicesOf ("pk_rate"), juce::StringArray ({ "1/4", "1/8", "1/16", "1/32", "1/2", "1/1", "FREE" }));
    EXPECT_EQ (choicesOf ("pk_pattern"),
               juce::StringArray ({ "DICE", "EVERY BAR", "EVERY 2 BARS", "FILL 4", "ACCEL", "TRIPLET" }));
    EXPECT_EQ (choicesOf ("pk_length"), juce::StringArray ({ "AUTO", "1/8", "1 BEAT", "2 BEATS", "1 BAR", "2 BARS" }));
}

TEST (Parameters, FreshInstanceIdentityAndHostAnswers)
{
    PlinketAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Plinket");
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.0f);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // One program only, at index 0, with a non-empty name.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());
    // The host's bypass parameter is the same object as the state's "bypass" parameter, not a
    // separate one.
    EXPECT_EQ (processor.getBypassParameter(), processor.getParameterState().getParameter ("bypass"));
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

// Only input and output with the same format, mono or stereo, are accepted. A mismatch, a disabled
// bus or 5.1 is refused.
TEST (Parameters, OnlyMatchingMonoOrStereoLayoutsAreAccepted)
{
    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set input, output;
        bool accepted;
    };
    const LayoutCase cases[]{
        { Set::stereo(), Set::stereo(), true },      { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },       { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },   { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    // One processor serves every case, because isBusesLayoutSupported only answers and applies
    // nothing.
    PlinketAudioProcessor processor;
    for (const auto& layoutCase : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (layoutCase.input);
        layout.outputBuses.add (layoutCase.output);
        SCOPED_TRACE ((layoutCase.input.getDescription() + " -> " + layoutCase.output.getDescription()).toStdString());
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), layoutCase.accepted);
    }
}
