#include "PlinketAudioProcessor.h"

#include "editor/PlinketAudioProcessorEditor.h"
#include "presets/PresetFile.h"

PlinketAudioProcessor::PlinketAudioProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    valueTreeState (*this, nullptr, stateTreeType, createParameterLayout())
{
    for (const auto& row : parameterTable)
        parameterValues[(size_t) row.key] = valueTreeState.getRawParameterValue (toJuceString (row.id));

    presets.captureBaseline();
}

PlinketAudioProcessor::~PlinketAudioProcessor()
{
    postedCalls.close();
}

const juce::String PlinketAudioProcessor::getName() const
{
    return "Plinket";
}

double PlinketAudioProcessor::getTailLengthSeconds() const
{
    return 4.0;
}

bool PlinketAudioProcessor::acceptsMidi() const
{
    return false;
}

bool PlinketAudioProcessor::producesMidi() const
{
    return false;
}

// The LV2 wrapper writes the host's enabled port into the bypass parameter in
// every block, which would undo the plug-in's own Bypass (its pill, automation
// and state). In LV2, Bypass is therefore an ordinary parameter and the
// host's bypass arrives through processBlockBypassed; either one bypasses.
juce::AudioProcessorParameter* PlinketAudioProcessor::getBypassParameter() const
{
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return &parameterFor (ParameterKey::bypass);
}

void PlinketAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    bypass.setBypassedByHost (true);
    processBlock (buffer, midiMessages);
    bypass.setBypassedByHost (false);
}

juce::RangedAudioParameter& PlinketAudioProcessor::parameterFor (ParameterKey key) const
{
    return *valueTreeState.getParameter (parameterID (key));
}

float PlinketAudioProcessor::getParameterValue (ParameterKey key) const noexcept
{
    return parameterValues[(size_t) key]->load (std::memory_order_relaxed);
}

bool PlinketAudioProcessor::isOn (ParameterKey key) const noexcept
{
    return isToggleOn (getParameterValue (key));
}

bool PlinketAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* PlinketAudioProcessor::createEditor()
{
    return new PlinketAudioProcessorEditor (*this);
}

int PlinketAudioProcessor::getNumPrograms()
{
    return 1;
}

int PlinketAudioProcessor::getCurrentProgram()
{
    return 0;
}

void PlinketAudioProcessor::setCurrentProgram (int) {}

const juce::String PlinketAudioProcessor::getProgramName (int)
{
    // VST3 hosts and the conformance validator reject a program list entry without a name.
    return "Default";
}

void PlinketAudioProcessor::changeProgramName (int, const juce::String&) {}

bool PlinketAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input.size() == 0 || input != output)
        return false;

    return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlinketAudioProcessor();
}
