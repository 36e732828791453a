#include "CaptureRing.h"

#include <algorithm>
#include <cstddef>

void CaptureRing::prepare (int newLength)
{
    size = newLength;
    leftSamples.assign ((size_t) size, 0.0f);
    rightSamples.assign ((size_t) size, 0.0f);
    blockPeaks.assign ((size_t) (size + blockSize - 1) / blockSize, 0.0f);
    writtenBlockPeak = 0.0f;
    writePos = 0;
    wrappedSinceClear = false;
}

// Silences only what was recorded since the last clear: the rest is silent
// already, and a host resetting at 192 kHz then waits for what was played, not
// for ten seconds of ring.
void CaptureRing::clear() noexcept
{
    const auto recorded = (std::ptrdiff_t) (wrappedSinceClear ? size : writePos);
    std::fill_n (leftSamples.begin(), recorded, 0.0f);
    std::fill_n (rightSamples.begin(), recorded, 0.0f);
    std::fill_n (blockPeaks.begin(), (recorded + blockSize - 1) / blockSize, 0.0f);
    writtenBlockPeak = 0.0f;
    writePos = 0;
    wrappedSinceClear = false;
}
