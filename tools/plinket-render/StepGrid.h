#pragma once

#include "OfflineRender.h"

#include <vector>

class HostedPlinket;

struct GridLine
{
    enum class Kind
    {
        step,
        beat,
        bar
    };

    double sample = 0.0;
    Kind kind = Kind::step;
};

// The plug-in's step grid for its current rate and pattern: locked to the
// host's beats while the transport plays, free-running (each step as long as
// at 120 BPM, or 125 ms for "FREE") while it is stopped.
struct StepGrid
{
    std::vector<GridLine> lines;
    juce::String description; // "1/8 steps" or "1/8 steps, free-running"
};

StepGrid makeStepGrid (HostedPlinket& plugin, int length, double sampleRate, const HostSettings& host);
