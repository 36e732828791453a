#include "CaptureRing.h"

void CaptureRing::prepare (int newLength)
{
    size = newLength;
    leftSamples.assign ((size_t) size, 0.0f);
    rightSamples.assign ((size_t) size, 0.0f);
    blockPeaks.assign ((size_t) (size + blockSize - 1) / blockSize, 0.0f);
    clear();
}

void CaptureRing::clear() noexcept
{
    std::fill (leftSamples.begin(), leftSamples.end(), 0.0f);
    std::fill (rightSamples.begin(), rightSamples.end(), 0.0f);
    std::fill (blockPeaks.begin(), blockPeaks.end(), 0.0f);
    writtenBlockPeak = 0.0f;
    writePos = 0;
}
