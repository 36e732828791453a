#include "PlinketAudioProcessor.h"

#include "editor/PlinketAudioProcessorEditor.h"

PlinketAudioProcessor::PlinketAudioProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    valueTreeState (*this, nullptr, stateType, createParameterLayout())
{
    amountParam = valueTreeState.getRawParameterValue ("pk_amount");
    rateParam = valueTreeState.getRawParameterValue ("pk_rate");
    lengthParam = valueTreeState.getRawParameterValue ("pk_length");
    repeatsParam = valueTreeState.getRawParameterValue ("pk_repeats");
    rollParam = valueTreeState.getRawParameterValue ("pk_roll");
    softParam = valueTreeState.getRawParameterValue ("pk_soft");
    reverseParam = valueTreeState.getRawParameterValue ("pk_reverse");
    pitchParam = valueTreeState.getRawParameterValue ("pk_pitch");
    seedParam = valueTreeState.getRawParameterValue ("pk_seed");
    glideParam = valueTreeState.getRawParameterValue ("pk_glide");
    tapeParam = valueTreeState.getRawParameterValue ("pk_tape");
    snipParam = valueTreeState.getRawParameterValue ("pk_snip");
    fadeParam = valueTreeState.getRawParameterValue ("pk_fade");
    filterParam = valueTreeState.getRawParameterValue ("pk_filter");
    patternParam = valueTreeState.getRawParameterValue ("pk_pattern");
    holdParam = valueTreeState.getRawParameterValue ("pk_hold");
    crushParam = valueTreeState.getRawParameterValue ("pk_crush");
    coreParam = valueTreeState.getRawParameterValue ("pk_core");
    mixParam = valueTreeState.getRawParameterValue ("mix");
    gainParam = valueTreeState.getRawParameterValue ("gain");
    bypassParam = valueTreeState.getRawParameterValue ("bypass");

    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter ("bypass"));

    capturePresetBaseline();
}

PlinketAudioProcessor::~PlinketAudioProcessor()
{
    // A restore's posted baseline rebuild may still be queued; it must find no processor.
    masterReference.clear();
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

juce::AudioProcessorParameter* PlinketAudioProcessor::getBypassParameter() const
{
    return bypassParameter;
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

std::atomic<float>* PlinketAudioProcessor::findValueHandle (const juce::String& parameterID) const
{
    return valueTreeState.getRawParameterValue (parameterID);
}

juce::String PlinketAudioProcessor::getPresetName() const
{
    const std::scoped_lock lock (presetIdentityLock);
    return presetName;
}

bool PlinketAudioProcessor::getPresetIsFactory() const
{
    const std::scoped_lock lock (presetIdentityLock);
    return presetIsFactory;
}

juce::File PlinketAudioProcessor::getPresetFile() const
{
    const std::scoped_lock lock (presetIdentityLock);
    return presetFile;
}

void PlinketAudioProcessor::setPresetIdentity (const juce::String& name, bool isFactory, const juce::File& file)
{
    const std::scoped_lock lock (presetIdentityLock);
    presetName = name;
    presetIsFactory = isFactory;
    presetFile = file;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlinketAudioProcessor();
}
