#pragma once

#include "OfflineRender.h"

#include <vector>

class HostedPlinket;

// Finds the samples at which the output starts replaying earlier audio.
//
// A host cannot see the plug-in's internal events, but it can watch the
// sound: when a repeat starts, the output suddenly comes from an earlier
// moment of the input. When repeats start depends on the seed, the settings
// and the transport, never on the audio itself, so a second instance with the
// same settings renders a probe whose two channels are a slow quadrature pair
// (sine left, cosine right). Their angle says when each output sample was
// recorded, whatever gain, envelope or crossfade the plug-in applied to both
// sides alike. The tone controls that reshape single samples (crush, filter)
// and the dry mix are neutral in the probe; they never move a repeat.
//
// A slice's first pass sounds exactly like the input, so it is not marked;
// every jump back is, including the wraps inside a repeat that pitch, glide
// or tape make the read position take earlier than the repeat's nominal end.
std::vector<juce::int64> findRepeatStarts (const HostedPlinket& configured, int length, double sampleRate,
                                           const HostSettings& host,
                                           const std::function<void (double)>& reportProgress);
