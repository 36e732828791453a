#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <optional>

// A number typed on the command line or stored in a file, read strictly:
// "0.5x", "" or "nan" are not numbers (juce::String::getDoubleValue would read
// them as 0.5 or 0).
inline std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);

    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

inline bool isWholeNumber (double value)
{
    return std::abs (value - std::round (value)) < 1.0e-9;
}

// Shortest text that reads back as the same float, so ranges print as "0 to 1"
// and 0.2f as "0.2", not "0.200000003".
inline juce::String formatNumber (double value)
{
    for (int digits = 0; digits < 7; ++digits)
    {
        const double scale = std::pow (10.0, digits);
        const double rounded = std::round (value * scale) / scale;

        if (std::abs (rounded - value) <= 1.0e-6 * std::max (1.0, std::abs (value)))
            return digits == 0 ? juce::String ((juce::int64) rounded) : juce::String (rounded, digits);
    }

    return juce::String (value);
}
