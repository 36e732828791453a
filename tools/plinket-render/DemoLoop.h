#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo loop synthesised on the spot, so nothing has to be downloaded:
// kick, snare, hats, bass and a short melodic line in 4/4, each bar a little
// different so that repeated slices are easy to hear and to see. Its peak sits
// below the plug-in's soft-clip knee, so an untouched pass is bit-exact.
juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, double bpm, int bars);
