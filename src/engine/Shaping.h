#pragma once

#include "EngineSettings.h"

// What the engine derives from its settings once per block: which shaping stages
// are on, and their lengths and constants in samples.
struct Shaping
{
    int baseFadeLength = 144; // the shortest crossfade, 3 ms
    int fadeLength = 144;     // the crossfade of repeats and releases, longer with declick
    bool declickOn = false;
    int declickWindow = 48;
    bool punchOn = false;
    float punchAmount = 0.0f;
    int punchAttack = 8;
    float punchDecay = 0.99f;
    bool glideOn = false, tapeOn = false, filterOn = false, rollOn = false, fadeOn = false, snipOn = false,
         crushOn = false;
    bool lengthOrRoll = false;
    double crushStep = 1.0;
    float crushLevels = 2048.0f;

    void prepare (double newSampleRate) noexcept;

    // Derives everything from settings already limited to their ranges.
    void follow (const EngineSettings& settings) noexcept;

private:
    double sampleRate = 48000.0;
};
