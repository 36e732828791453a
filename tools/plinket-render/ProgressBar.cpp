/*
 * Draws a text bar on standard error, but only once two seconds have passed since construction. It
 * redraws the bar in place with a carriage return only when the whole-number percentage changes,
 * and ends the line on destruction if the bar was ever drawn.
 */
#include "ProgressBar.h"

#include <iostream>

namespace
{
constexpr int barWidth = 40;
constexpr double delayBeforeShowingMs = 2000.0;
} // namespace

ProgressBar::ProgressBar (bool isAllowed) : allowed (isAllowed), startMs (juce::Time::getMillisecondCounterHiRes()) {}

ProgressBar::~ProgressBar()
{
    if (shownPercent >= 0)
        std::cerr << std::endl;
}

void ProgressBar::update (double fractionDone)
{
    const int percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));
    const bool due = shownPercent >= 0 || juce::Time::getMillisecondCounterHiRes() - startMs >= delayBeforeShowingMs;

    if (! allowed || ! due || percent == shownPercent)
        return;

    shownPercent = percent;
    // The bar is 40 characters wide, so 50% fills 20 of them.
    const int filled = percent * barWidth / 100;

    std::cerr << "\rrendering [" << std::string ((size_t) filled, '#')
              << std::string ((size_t) (barWidth - filled), '.') << "] " << percent << "%" << std::flush;
}
