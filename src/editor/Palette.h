#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's named colours. Every editor drawing takes its colours from here
// (or from a literal where a shade is used only once), so the look stays coherent.
namespace palette
{
inline const juce::Colour text{ 0xffefe8f5 };
inline const juce::Colour accent{ 0xffff2ea6 };
inline const juce::Colour panel{ 0xff1d1a26 };
inline const juce::Colour plum{ 0xff5a2c66 };
inline const juce::Colour ink{ 0xff14121a };
inline const juce::Colour violet{ 0xffb14df0 };
inline const juce::Colour blush{ 0xffff7ad1 };
inline const juce::Colour outline{ 0xff3a3448 };
inline const juce::Colour aqua{ 0xff5ef2d0 };
inline const juce::Colour lime{ 0xffb8f43a };
inline const juce::Colour yellow{ 0xfff4e03a };
inline const juce::Colour cyan{ 0xff3cdcff };
inline const juce::Colour lilac{ 0xff9a6bff };
inline const juce::Colour muted{ 0xff958ba6 };
} // namespace palette
