#pragma once

// The sizes the plug-in window takes, as scales of its fixed design: the
// editor's resize limits, and what a restored project's saved scale is held to.
namespace windowScale
{
inline constexpr float smallest = 0.6f;
inline constexpr float largest = 1.3f;
} // namespace windowScale
