#include "CaptureRing.h"

#include <algorithm>
#include <cstddef>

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
    writtenBlockPeak = 0.0f;
    writePos = 0;
    unrecordedEnd = size;
}
