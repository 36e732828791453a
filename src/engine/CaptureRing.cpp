#include "CaptureRing.h"

#include <algorithm>
#include <cmath>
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

void CaptureRing::recordRun (const float* left, const float* right, int count) noexcept
{
    while (count > 0)
    {
        // Up to the end of the block being recorded into, or of the ring.
        const int blockEnd = std::min ((writePos / blockSize + 1) * blockSize, size);
        const int stretch = std::min (count, blockEnd - writePos);

        float peak = writtenBlockPeak;
        for (int k = 0; k < stretch; ++k)
        {
            leftSamples[(size_t) (writePos + k)] = left[k];
            rightSamples[(size_t) (writePos + k)] = right[k];
            peak = std::max ({ peak, std::abs (left[k]), std::abs (right[k]) });
        }

        writePos += stretch;
        left += stretch;
        right += stretch;
        count -= stretch;

        if (writePos == blockEnd)
        {
            blockPeaks[(size_t) ((blockEnd - 1) / blockSize)] = peak;
            peak = 0.0f;
        }
        writtenBlockPeak = peak;

        if (writePos >= size)
        {
            writePos = 0;
            wrappedSinceClear = true;
        }
    }
}
