#pragma once

#include <juce_core/juce_core.h>

// A one-line bar on standard error, redrawn in place, for renders long enough
// to make someone wonder whether anything is happening.
class ProgressBar
{
public:
    explicit ProgressBar (bool shown);
    ~ProgressBar();

    void update (double fractionDone);

private:
    bool shown;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
