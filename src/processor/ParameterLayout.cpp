#include "PlinketAudioProcessor.h"

namespace
{
// Raised only when a parameter's meaning changes, so that hosts remap automation.
constexpr int parameterVersionHint = 1;

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id{ toJuceString (spec.id), parameterVersionHint };
    const auto name = toJuceString (spec.name);

    switch (spec.kind)
    {
        case ParameterKind::continuous:
            return std::make_unique<juce::AudioParameterFloat> (
                id, name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step), spec.defaultValue);
        case ParameterKind::wholeNumber:
            return std::make_unique<juce::AudioParameterInt> (id, name, (int) spec.minimum, (int) spec.maximum,
                                                              (int) spec.defaultValue);
        case ParameterKind::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, name, choiceTextsOf (spec),
                                                                 (int) spec.defaultValue);
        case ParameterKind::toggle:
            break;
    }

    return std::make_unique<juce::AudioParameterBool> (
        id, name, spec.defaultValue > 0.5f,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction ([texts = choiceTextsOf (spec)] (bool on, int)
                                                                          { return texts[on ? 1 : 0]; }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PlinketAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterTable)
        layout.add (createParameter (spec));

    return layout;
}
