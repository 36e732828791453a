/*
 * Builds the host's parameter layout from parameterTable, one framework parameter per row in table
 * order. The parameter's class is chosen by the row's kind.
 */
#include "PlinketAudioProcessor.h"

namespace
{
// Raised only when a parameter's meaning changes, so that hosts remap automation.
constexpr int parameterVersionHint = 1;

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterRow& row)
{
    // Every parameter carries the same version hint, so raising it changes all IDs at once.
    const juce::ParameterID id{ toJuceString (row.id), parameterVersionHint };
    const auto name = toJuceString (row.name);

    switch (row.kind)
    {
        case ParameterKind::continuous:
            return std::make_unique<juce::AudioParameterFloat> (
                id, name, juce::NormalisableRange<float> (row.minimum, row.maximum, row.step), row.defaultValue);
        case ParameterKind::wholeNumber:
            // Minimum, maximum and default are truncated to int, so a row spanning 0.5 to 10.7
            // becomes 0 to 10.
            return std::make_unique<juce::AudioParameterInt> (id, name, (int) row.minimum, (int) row.maximum,
                                                              (int) row.defaultValue);
        case ParameterKind::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, name, choiceTextsOf (row), (int) row.defaultValue);
        case ParameterKind::toggle:
            // A toggle falls through to the bool parameter below. Its text comes from the row's
            // two choice texts: index 0 for off and index 1 for on.
            break;
    }

    return std::make_unique<juce::AudioParameterBool> (
        id, name, isToggleOn (row.defaultValue),
        juce::AudioParameterBoolAttributes().withStringFromValueFunction ([texts = choiceTextsOf (row)] (bool on, int)
                                                                          { return texts[on ? 1 : 0]; }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PlinketAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable)
        layout.add (createParameter (row));

    return layout;
}
