#include "PluginParameter.h"

#include "NumberText.h"
#include "RenderError.h"

namespace
{
constexpr int maximumTextLength = 64;
constexpr int unknownStepDecimals = 4;

int decimalsShownIn (const juce::String& text)
{
    return text.containsChar ('.') ? text.fromLastOccurrenceOf (".", false, false).length() : 0;
}
} // namespace

PluginParameter::PluginParameter (juce::String parameterID, juce::AudioProcessorParameter& hostedParameter,
                                  PluginFormat format) :
    id (std::move (parameterID)),
    hosted (hostedParameter)
{
    const auto lowestText = hosted.getText (0.0f, maximumTextLength);
    const auto highestText = hosted.getText (1.0f, maximumTextLength);
    const auto lowest = parseNumber (lowestText);
    const auto highest = parseNumber (highestText);

    if (lowest.has_value() && highest.has_value())
    {
        minimum = (float) *lowest;
        maximum = (float) *highest;

        // The plug-in shows as many decimals as its values have steps:
        // none for whole numbers, one for gain's 0.1 dB.
        decimals = std::max (decimalsShownIn (lowestText), decimalsShownIn (highestText));

        // An LV2 host knows no value texts of the plug-in's own and shows each
        // number bare, so its steps are unknown; the plug-in puts values on them.
        if (format == PluginFormat::lv2)
            decimals = unknownStepDecimals;
        return;
    }

    maximum = (float) std::max (1, hosted.getNumSteps() - 1);

    for (int index = 0; index <= (int) maximum; ++index)
        choices.add (hosted.getText ((float) index / maximum, maximumTextLength));
}

juce::String PluginParameter::getName() const
{
    return hosted.getName (maximumTextLength);
}

float PluginParameter::getDefaultUnits() const
{
    return fromNormalised (hosted.getDefaultValue());
}

float PluginParameter::getCurrentUnits() const
{
    return fromNormalised (hosted.getValue());
}

void PluginParameter::setUnits (float units)
{
    hosted.setValue (toNormalised (units));
}

float PluginParameter::toNormalised (float units) const
{
    const auto limited = onStep (juce::jlimit (minimum, maximum, units));
    return juce::jlimit (0.0f, 1.0f, (limited - minimum) / (maximum - minimum));
}

float PluginParameter::fromNormalised (float normalised) const
{
    return onStep (minimum + normalised * (maximum - minimum));
}

float PluginParameter::onStep (float units) const
{
    const auto scale = std::pow (10.0f, (float) decimals);
    return std::round (units * scale) / scale;
}

bool PluginParameter::takesWholeNumbers() const
{
    return decimals == 0;
}

std::optional<float> PluginParameter::findChoice (const juce::String& text) const
{
    for (int index = 0; index < choices.size(); ++index)
        if (choices[index].equalsIgnoreCase (text))
            return (float) index;

    return std::nullopt;
}

float PluginParameter::parseUserValue (const juce::String& text) const
{
    if (const auto choice = findChoice (text.trim()))
        return *choice;

    const auto number = parseNumber (text);
    const bool isWhole = number.has_value() && isWholeNumber (*number);

    if (! number.has_value() || *number < minimum || *number > maximum || (takesWholeNumbers() && ! isWhole))
        throw RenderError ("\"" + text + "\" is not a value of " + id + " (" + getName() + "), which takes "
                           + describeRange());

    return (float) *number;
}

juce::String PluginParameter::describeRange() const
{
    const auto span = formatNumber (minimum) + " to " + formatNumber (maximum);

    if (choices.isEmpty())
        return takesWholeNumbers() ? span + ", whole numbers" : span;

    juce::StringArray named;
    for (int index = 0; index < choices.size(); ++index)
        named.add (juce::String (index) + " \"" + choices[index] + "\"");

    return span + ": " + named.joinIntoString (", ");
}

juce::String PluginParameter::describeUnits (float units) const
{
    const auto text = formatNumber (units);
    const int index = juce::roundToInt (units);

    if (choices.isEmpty() || index < 0 || index >= choices.size())
        return text;

    return text + " (\"" + choices[index] + "\")";
}
