#pragma once

#include "EngineMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The last ten seconds of input, which every voice reads, with a bound on the level
// of each block of 64 samples so that a repeat's peak can be found without reading
// all of it. What was recorded before a clear reads as silence, though it is never
// zeroed: a host may clear on the audio thread, and then waits for nothing.
class CaptureRing
{
public:
    static constexpr int blockSize = 64;
    // Blocks are bounded a group at a time as well, so that the bound over a long
    // stretch of the ring is found without visiting every block of it.
    static constexpr int blocksPerGroup = 64;
    static constexpr int shortestSlice = 64;

    void prepare (int newLength);
    void clear() noexcept;

    int length() const noexcept { return size; }
    int writePosition() const noexcept { return writePos; }

    // Records one pair at the write position and returns where it went.
    int record (float left, float right) noexcept
    {
        leftSamples[(size_t) writePos] = left;
        rightSamples[(size_t) writePos] = right;
        noteRecordedLevel (writePos, left, right);
        const int written = writePos;

        if (++writePos >= size)
        {
            writePos = 0;
            unrecordedEnd = 0;
        }

        return written;
    }

    // Records `count` pairs, as that many calls of record() would, and returns the
    // largest level among them. The bound of the block being recorded into is
    // carried in a local through each stretch of it.
    float recordRun (const float* left, const float* right, int count) noexcept;

    // How many samples from `start` up to `latest`, both recorded, the ring holds.
    int recordedSince (int start, int latest) const noexcept { return (latest - start + size) % size + 1; }

    // A voice replays its slice for two steps while the input records on; a slice of
    // at most a third of the ring is still there, unrecorded over, when the voice ends.
    int longestSlice() const noexcept { return std::max (shortestSlice, size / 3); }

    // The slice a step of `samples` cuts.
    int sliceFor (double samples) const noexcept
    {
        const long long requested = std::llround (samples);
        return (int) (requested < shortestSlice ? shortestSlice : std::min (requested, (long long) longestSlice()));
    }

    double wrap (double position) const noexcept
    {
        const auto ringLength = (double) size;

        // Readers stay within a ring length or so of the write position: there one
        // subtraction or addition gives exactly what fmod gives, at a fraction of its cost.
        double wrapped = position;
        if (wrapped >= ringLength)
            wrapped = wrapped < 2.0 * ringLength ? wrapped - ringLength : std::fmod (wrapped, ringLength);
        else if (wrapped < 0.0)
            wrapped = (wrapped >= -ringLength ? wrapped : std::fmod (wrapped, ringLength)) + ringLength;

        // A tiny negative remainder plus the length rounds up to the length itself.
        return wrapped < ringLength ? wrapped : 0.0;
    }

    // Where a reader x samples into a slice reads the ring, playing it forwards or
    // backwards.
    double positionInSlice (int start, int sliceLength, bool reversed, double x) const noexcept
    {
        return wrap (reversed ? (sliceLength - 1) + start - x : start + x);
    }

    // Reads between two recorded samples, linearly.
    void read (double wrappedIndex, float& sL, float& sR) const noexcept
    {
        const int i0 = (int) wrappedIndex;
        const int i1 = i0 + 1 == size ? 0 : i0 + 1;
        const auto frac = (float) (wrappedIndex - i0);

        sL = (1.0f - frac) * leftAt ((size_t) i0) + frac * leftAt ((size_t) i1);
        sR = (1.0f - frac) * rightAt ((size_t) i0) + frac * rightAt ((size_t) i1);
    }

    float leftAt (size_t index) const noexcept { return holdsRecording (index) ? leftSamples[index] : 0.0f; }
    float rightAt (size_t index) const noexcept { return holdsRecording (index) ? rightSamples[index] : 0.0f; }

    // The level of a recorded pair.
    float levelAt (size_t index) const noexcept
    {
        return std::max (std::abs (leftAt (index)), std::abs (rightAt (index)));
    }

    int blockCount() const noexcept { return (int) blockPeaks.size(); }

    // A bound on the levels recorded in a block. The block the input is recording
    // into holds new samples up to the write position and older ones after it; its
    // bound covers both.
    float blockBound (int block) const noexcept
    {
        const bool recording = block == writePos / blockSize && writePos % blockSize != 0;
        const auto firstInBlock = (size_t) (block * blockSize);
        const auto lastInBlock = (size_t) std::min (size, (block + 1) * blockSize) - 1;
        const float bound = holdsRecording (recording ? lastInBlock : firstInBlock) ? blockPeaks[(size_t) block] : 0.0f;
        return recording ? std::max (bound, writtenBlockPeak) : bound;
    }

    // A bound on the levels recorded in a run of blocks, looser than theirs where
    // they hold nothing recorded since the last clear.
    // A whole group that the input is not recording into has a bound of its own.
    float boundOverBlocks (int firstBlock, int endBlock) const noexcept
    {
        const int recordingBlock = writePos / blockSize;
        const int group = firstBlock / blocksPerGroup;
        const bool wholeGroup =
            firstBlock == group * blocksPerGroup && endBlock == std::min (blockCount(), firstBlock + blocksPerGroup);
        if (wholeGroup && recordingBlock / blocksPerGroup != group)
            return groupPeaks[(size_t) group];

        const float written = recordingBlock >= firstBlock && recordingBlock < endBlock ? writtenBlockPeak : 0.0f;
        return std::max (written, peakMagnitude (blockPeaks.data() + firstBlock, endBlock - firstBlock));
    }

private:
    // Whether a position was recorded since the last clear.
    bool holdsRecording (size_t index) const noexcept { return (int) index < writePos || (int) index >= unrecordedEnd; }

    // A block's bound is renewed when the block has been recorded in full.
    void noteRecordedLevel (int position, float left, float right) noexcept
    {
        writtenBlockPeak = std::max ({ writtenBlockPeak, std::abs (left), std::abs (right) });
        if ((position + 1) % blockSize == 0 || position + 1 == size)
        {
            noteBlockPeak (position / blockSize, writtenBlockPeak);
            writtenBlockPeak = 0.0f;
        }
    }

    // The input records a group from its first block on: that block's peak starts
    // the group's bound afresh, and the group's older blocks are bounded one by one
    // until the input has recorded over them all.
    void noteBlockPeak (int block, float peak) noexcept
    {
        blockPeaks[(size_t) block] = peak;
        auto& groupPeak = groupPeaks[(size_t) (block / blocksPerGroup)];
        groupPeak = block % blocksPerGroup == 0 ? peak : std::max (groupPeak, peak);
    }

    std::vector<float> leftSamples, rightSamples;
    int size = 0;
    int writePos = 0;
    std::vector<float> blockPeaks;
    std::vector<float> groupPeaks;
    float writtenBlockPeak = 0.0f;
    // Until the write position first wraps after a clear, the positions from it up to
    // here hold nothing recorded since.
    int unrecordedEnd = 0;
};
