#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// Something the user asked for that cannot be done: reported as one line on
// standard error with a non-zero exit, always before any output is written.
class RenderError : public std::runtime_error
{
public:
    explicit RenderError (const juce::String& message) : std::runtime_error (message.toStdString()) {}
};
