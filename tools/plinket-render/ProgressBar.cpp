#include "ProgressBar.h"

#include <iostream>

namespace
{
constexpr int barWidth = 40;
} // namespace

ProgressBar::ProgressBar (bool shouldShow) : shown (shouldShow) {}

ProgressBar::~ProgressBar()
{
    if (shown && shownPercent >= 0)
        std::cerr << std::endl;
}

void ProgressBar::update (double fractionDone)
{
    const int percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));
    if (! shown || percent == shownPercent)
        return;

    shownPercent = percent;
    const int filled = percent * barWidth / 100;

    std::cerr << "\rrendering [" << std::string ((size_t) filled, '#')
              << std::string ((size_t) (barWidth - filled), '.') << "] " << percent << "%" << std::flush;
}
