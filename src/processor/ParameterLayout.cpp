#include "PlinketAudioProcessor.h"

namespace
{
constexpr int parameterVersionHint = 1;

juce::ParameterID makeID (const char* id)
{
    return { id, parameterVersionHint };
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float min, float max,
                                                      float interval, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (
        makeID (id), name, juce::NormalisableRange<float> (min, max, interval), defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name,
                                                        const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (makeID (id), name, choices, defaultIndex);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PlinketAudioProcessor::createParameterLayout()
{
    // The order is the order hosts list and number the parameters in, and the
    // choice indices are stored in projects and presets: both are part of the format.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeFloat ("pk_amount", "Plinket Amount", 0.0f, 1.0f, 0.0001f, 0.5f));
    layout.add (makeChoice ("pk_rate", "Plinket Rate", { "1/4", "1/8", "1/16", "1/32", "1/2", "1/1", "FREE" }, 1));
    layout.add (std::make_unique<juce::AudioParameterInt> (makeID ("pk_repeats"), "Plinket Repeats", 1, 16, 4));
    layout.add (makeFloat ("pk_roll", "Plinket Roll", -1.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeFloat ("pk_soft", "Plinket Declick/Punch", 0.0f, 1.0f, 0.0001f, 0.5f));
    layout.add (makeFloat ("pk_reverse", "Plinket Reverse", 0.0f, 1.0f, 0.0001f, 0.25f));
    layout.add (makeFloat ("pk_pitch", "Plinket Pitch", 0.0f, 1.0f, 0.0001f, 0.5f));
    layout.add (std::make_unique<juce::AudioParameterInt> (makeID ("pk_seed"), "Plinket Seed", 1, 9999, 42));
    layout.add (makeFloat ("pk_glide", "Plinket Glide", -1.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeFloat ("pk_tape", "Plinket Tape", 0.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeFloat ("pk_snip", "Plinket Snip", 0.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeFloat ("pk_fade", "Plinket Fade", -1.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeFloat ("pk_filter", "Plinket Filter", -1.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (makeChoice ("pk_pattern", "Plinket Pattern",
                            { "DICE", "EVERY BAR", "EVERY 2 BARS", "FILL 4", "ACCEL", "TRIPLET" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (makeID ("pk_hold"), "Plinket Hold", false));
    layout.add (makeFloat ("pk_crush", "Plinket Crush", 0.0f, 1.0f, 0.0001f, 0.0f));
    layout.add (
        makeChoice ("pk_length", "Plinket Length", { "AUTO", "1/8", "1 BEAT", "2 BEATS", "1 BAR", "2 BARS" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (makeID ("pk_core"), "Plinket Repeat", true));
    layout.add (makeFloat ("mix", "Mix", 0.0f, 1.0f, 0.0001f, 1.0f));
    layout.add (makeFloat ("gain", "Output", -24.0f, 12.0f, 0.1f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (makeID ("bypass"), "Bypass", false));

    return layout;
}
