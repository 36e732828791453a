#pragma once

#include <juce_core/juce_core.h>

// A one-line bar on standard error, redrawn in place. It appears only once a
// render has taken a couple of seconds: short renders finish before anyone
// would wonder whether something is happening.
class ProgressBar
{
public:
    explicit ProgressBar (bool allowed);
    ~ProgressBar();

    void update (double fractionDone);

private:
    bool allowed;
    double startMs;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
