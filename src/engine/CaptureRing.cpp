/*
 * Records stereo input into a ring of fixed length and keeps a peak for every block and for every
 * group of blocks. recordRun copies in stretches that never cross a block boundary or the ring's
 * end, carrying an unfinished block's peak across calls in writtenBlockPeak. prepare must run
 * before recording; clear rewinds the write position without zeroing samples or peaks.
 */
#include "CaptureRing.h"

#include "EngineMath.h"

#include <algorithm>
#include <cstddef>

void CaptureRing::prepare (int newLength)
{
    size = newLength;
    leftSamples.assign ((size_t) size, 0.0f);
    rightSamples.assign ((size_t) size, 0.0f);
    // Ceiling division, so a final partial block still gets its own peak slot; groups are counted
    // the same way over blocks.
    blockPeaks.assign ((size_t) (size + blockSize - 1) / blockSize, 0.0f);
    groupPeaks.assign ((blockPeaks.size() + blocksPerGroup - 1) / blocksPerGroup, 0.0f);
    clear();
}

void CaptureRing::clear() noexcept
{
    writtenBlockPeak = 0.0f;
    writePos = 0;
    unrecordedEnd = size;
}

float CaptureRing::recordRun (const float* left, const float* right, int count) noexcept
{
    float runPeak = 0.0f;
    while (count > 0)
    {
        // Up to the end of the block being recorded into, or of the ring.
        const int blockEnd = std::min ((writePos / blockSize + 1) * blockSize, size);
        const int stretch = std::min (count, blockEnd - writePos);

        std::copy_n (left, stretch, leftSamples.begin() + writePos);
        std::copy_n (right, stretch, rightSamples.begin() + writePos);
        const float stretchPeak = std::max (peakMagnitude (left, stretch), peakMagnitude (right, stretch));
        runPeak = std::max (runPeak, stretchPeak);
        float peak = std::max (writtenBlockPeak, stretchPeak);

        writePos += stretch;
        left += stretch;
        right += stretch;
        count -= stretch;

        if (writePos == blockEnd)
        {
            // (blockEnd - 1) / blockSize names the block just finished, including a short last
            // block that ends at size.
            noteBlockPeak ((blockEnd - 1) / blockSize, peak);
            peak = 0.0f;
        }
        writtenBlockPeak = peak;

        if (writePos >= size)
        {
            writePos = 0;
            // After the first full pass unrecordedEnd is 0, while clear sets it back to size.
            unrecordedEnd = 0;
        }
    }
    return runPeak;
}
