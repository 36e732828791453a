#include "RepeatEngine.h"

#include "SoftClip.h"

#include <cmath>

void RepeatEngine::prepare (double newSampleRate)
{
    sampleRate = std::max (newSampleRate, 8000.0);
    prepared = true;
    captureLength = (int) std::ceil (sampleRate * 10.0);
    captureLeft.assign ((size_t) captureLength, 0.0f);
    captureRight.assign ((size_t) captureLength, 0.0f);
    reset();
}

void RepeatEngine::reset()
{
    writePos = 0;
    flashLevel = 0.0f;
    eventKind = 0;
    retriggerRequested = false;
}

void RepeatEngine::applySettings (const EngineSettings& newSettings)
{
    settings = newSettings;
}

void RepeatEngine::process (float* left, float* right, int numSamples, double, double, bool)
{
    if (left == nullptr || numSamples <= 0 || captureLength <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = softClip (left[i]);
        if (right != nullptr)
            right[i] = softClip (right[i]);
    }
}
