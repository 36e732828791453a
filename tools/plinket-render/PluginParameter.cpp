/*
 * Converts between a parameter's own units and the normalised 0 to 1 value the host sees, over the
 * row's linear minimum-to-maximum range. Every value is rounded to the row's step precision. Text
 * typed by the user is matched against the choice names first, then read as a strictly parsed
 * number that must lie in the range.
 */
#include "PluginParameter.h"

#include "NumberText.h"
#include "RenderError.h"

namespace
{
// 0 for whole steps, 1 for 0.1, 4 for 0.0001.
int decimalsOfStep (float step)
{
    // Multiplies the step by ten until it is whole, up to six decimals: 0.25 becomes 2.5 and then
    // 25, giving 2.
    int decimals = 0;
    for (auto scaled = (double) step; decimals < 6 && std::abs (scaled - std::round (scaled)) > 1.0e-6; scaled *= 10.0)
        ++decimals;
    return decimals;
}
} // namespace

PluginParameter::PluginParameter (const ParameterRow& rowToUse, juce::AudioProcessorParameter& hostedParameter) :
    row (&rowToUse),
    id (toJuceString (rowToUse.id)),
    hosted (hostedParameter),
    choices (choiceTextsOf (rowToUse)),
    minimum (rowToUse.minimum),
    maximum (rowToUse.maximum),
    decimals (decimalsOfStep (rowToUse.step))
{
}

juce::String PluginParameter::getName() const
{
    return toJuceString (row->name);
}

float PluginParameter::getDefaultUnits() const
{
    return row->defaultValue;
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
    // Clamps, snaps to the step, then normalises: with a range of 1 to 16 and whole steps, 7.6
    // becomes 8 and maps to 7/15, about 0.467. The outer clamp keeps rounding from leaving 0 to 1.
    const auto limited = onStep (juce::jlimit (minimum, maximum, units));
    return juce::jlimit (0.0f, 1.0f, (limited - minimum) / (maximum - minimum));
}

float PluginParameter::fromNormalised (float normalised) const
{
    // Reading back also snaps, so a normalised value that lies between steps is reported on the
    // nearest step.
    return onStep (minimum + normalised * (maximum - minimum));
}

float PluginParameter::onStep (float units) const
{
    // With 4 decimals, 0.123456 scales to 1234.56, rounds to 1235 and comes back as 0.1235.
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
    // A choice name is tried before the number, so text such as "1/16" is found before strict
    // number parsing would reject it.
    if (const auto choice = findChoice (text.trim()))
        return *choice;

    const auto number = parseNumber (text);
    const bool isWhole = number.has_value() && isWholeNumber (*number);

    // A parameter with whole steps rejects 2.5 even when it lies inside the range.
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
    // Units that round to a valid choice index also show that choice's text; any other value shows
    // only the number.
    const int index = juce::roundToInt (units);

    if (choices.isEmpty() || index < 0 || index >= choices.size())
        return text;

    return text + " (\"" + choices[index] + "\")";
}
