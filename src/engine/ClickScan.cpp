#include "ClickScan.h"

#include "EngineMath.h"
#include "EngineTiming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

void ClickScan::prepare (const CaptureRing& ring, double sampleRate)
{
    meanWindow = engineTiming::shortestFadeLength (sampleRate);
    clickGain.assign ((size_t) ring.length(), 1.0f);
    clickDiff.assign ((size_t) ring.length(), 0.0f);
    peakCandidates.assign ((size_t) ring.blockCount() + 2, {});
    heldLeft.assign ((size_t) ring.longestSlice() + 2, 0.0f);
    heldRight.assign ((size_t) ring.longestSlice() + 2, 0.0f);
    active = false;
}

// Here the scan finds the repeat's peak; gainAt works out the rest as the repeat
// plays.
bool ClickScan::start (const CaptureRing& ring, const Repeat& newRepeat, int newWindow) noexcept
{
    active = false;
    if (newRepeat.length < 4 || newRepeat.length > ring.length())
        return false;

    repeat = newRepeat;
    window = newWindow;
    peak = 0.0f;
    measured = 0;
    decided = 1;
    lastClick = -newWindow;
    sum = 0.0f;
    count = 0;
    previousL = previousR = 0.0f;
    holdsOverwritten = false;
    firstOverwrittenOffset = 0;
    overwritten = 0;

    // A repeat that replays an older slice may reach into ring samples the input is
    // about to overwrite; so may a forward read that rounds up onto the sample just
    // past the slice, which the input records next. The input keeps them aside as it
    // overwrites them.
    if (repeat.slice.length > 0 && repeat.slice.length + 2 <= (int) heldLeft.size())
    {
        holdsOverwritten = true;
        firstOverwrittenOffset = offsetInScan (ring, ring.writePosition());
    }
    else
    {
        measureClicksBelow (ring, repeat.length);
    }

    peak = peakOfRepeat (ring);
    active = peak >= 1.0e-5f;
    return active;
}

// A ring position as an offset from the sample before the slice.
int ClickScan::offsetInScan (const CaptureRing& ring, int position) const noexcept
{
    return (position - ringPositionAtOffset (ring, 0) + ring.length()) % ring.length();
}

// Offset 0 is the ring sample just before the slice.
int ClickScan::ringPositionAtOffset (const CaptureRing& ring, int offset) const noexcept
{
    return (repeat.slice.start - 1 + offset + ring.length()) % ring.length();
}

void ClickScan::hold (const CaptureRing& ring, int position) noexcept
{
    const auto offset = (size_t) offsetInScan (ring, position);
    if (offset < (size_t) repeat.slice.length + 2)
    {
        heldLeft[offset] = ring.leftAt ((size_t) position);
        heldRight[offset] = ring.rightAt ((size_t) position);
    }
    ++overwritten;
}

void ClickScan::readAsAtStart (const CaptureRing& ring, size_t index, float& sampleL, float& sampleR) const noexcept
{
    const int offset = offsetInScan (ring, (int) index);
    const int writtenBefore = (offset - firstOverwrittenOffset + ring.length()) % ring.length();
    const bool held = holdsOverwritten && writtenBefore < overwritten;

    sampleL = held ? heldLeft[(size_t) offset] : ring.leftAt (index);
    sampleR = held ? heldRight[(size_t) offset] : ring.rightAt (index);
}

size_t ClickScan::ringIndexOf (const CaptureRing& ring, int k) const noexcept
{
    double x = k * repeat.rate;
    if (repeat.slice.length > 0)
        x = remainderWithin (x, repeat.slice.length);

    const double position = repeat.slice.ringPosition (ring, x);
    return (size_t) std::clamp ((int) position, 0, ring.length() - 1);
}

// The peak over the samples the scan reads. Blocks of the ring are searched from the
// loudest bound down, and within a block the samples from the loudest down, until
// one the repeat reads is found and no block left can hold anything louder. Should
// the search grow long (a signal whose loud samples the repeat keeps stepping over),
// the repeat is read in full instead.
float ClickScan::peakOfRepeat (const CaptureRing& ring) noexcept
{
    if (repeat.slice.length <= 0)
        return peakReadingEverySample (ring);

    const int candidates = gatherPeakCandidates (ring);
    const auto first = peakCandidates.begin();
    auto end = first + candidates;
    std::make_heap (first, end);

    // A few tens of microseconds of reads, or an eighth of what reading the repeat
    // in full would take: the search rarely needs more than a handful of samples.
    int readsLeft = std::max (16384, repeat.length / 8);
    float loudest = 0.0f;
    while (first != end && first->bound > loudest)
    {
        std::pop_heap (first, end);
        --end;
        loudest = loudestReadWithin (ring, *end, loudest, readsLeft);
        if (readsLeft < 0)
            return peakReadingEverySample (ring);
    }
    return loudest;
}

// Splits the positions the scan may read (the slice, the sample before it and the
// one after it) at the block boundaries of the ring. A repeat too short to pass
// through the whole slice reads only the part of it that it reaches.
int ClickScan::gatherPeakCandidates (const CaptureRing& ring) noexcept
{
    const int slice = repeat.slice.length;
    const double furthest = (repeat.length - 1) * repeat.rate;
    int firstOffset = 0, endOffset = slice + 2;

    if (furthest < slice)
    {
        if (repeat.slice.reversed)
            firstOffset = std::max (0, (int) std::floor (slice - furthest) - 1);
        else
            endOffset = std::min (endOffset, (int) std::floor (furthest) + 3);
    }

    int candidates = 0;
    for (int offset = firstOffset; offset < endOffset;)
    {
        const int position = ringPositionAtOffset (ring, offset);
        const int block = position / CaptureRing::blockSize;
        const int blockEnd = std::min (ring.length(), (block + 1) * CaptureRing::blockSize);
        const int run = std::min (endOffset - offset, blockEnd - position);

        peakCandidates[(size_t) candidates++] = { ring.blockBound (block), offset, offset + run };
        offset += run;
    }
    return candidates;
}

// The level of the loudest sample among a candidate's positions that the repeat
// reads, where that is louder than `quieter`; otherwise `quieter`.
float ClickScan::loudestReadWithin (const CaptureRing& ring, const PeakCandidate& candidate, float quieter,
                                    int& readsLeft) const noexcept
{
    std::array<std::pair<float, int>, CaptureRing::blockSize> byLevel;
    const auto positions = (size_t) (candidate.endOffset - candidate.firstOffset);
    for (size_t i = 0; i < positions; ++i)
    {
        const int offset = candidate.firstOffset + (int) i;
        byLevel[i] = { ring.levelAt ((size_t) ringPositionAtOffset (ring, offset)), offset };
    }
    std::sort (byLevel.begin(), byLevel.begin() + (long) positions, std::greater<>());

    for (size_t i = 0; i < positions && byLevel[i].first > quieter && readsLeft >= 0; ++i)
        if (repeatReadsAt (ring, byLevel[i].second, readsLeft))
            return byLevel[i].first;

    return quieter;
}

// Whether any sample of the repeat reads the ring at an offset. Finds, for each pass
// through the slice, the repeat samples whose read position can land there, with a
// sample to spare for truncation and rounding, and computes their read positions
// exactly as the scan does.
bool ClickScan::repeatReadsAt (const CaptureRing& ring, int offset, int& readsLeft) const noexcept
{
    const double slice = repeat.slice.length;
    const auto position = (size_t) ringPositionAtOffset (ring, offset);

    // A forward read at slice position x lands on offset x + 1, a reversed one on
    // offset slice - x.
    const double lowX = std::max (repeat.slice.reversed ? slice - offset - 1 : offset - 2.0, 0.0);
    const double highX = std::min (repeat.slice.reversed ? slice - offset + 1 : (double) offset, slice);
    if (lowX > highX)
        return false;

    const auto lastSample = (long long) repeat.length - 1;
    for (long long pass = 0;; ++pass)
    {
        const auto firstK = std::max (0LL, (long long) std::ceil ((lowX + (double) pass * slice) / repeat.rate) - 1);
        if (firstK > lastSample)
            return false;

        const auto lastK =
            std::min (lastSample, (long long) std::floor ((highX + (double) pass * slice) / repeat.rate) + 1);
        readsLeft -= (int) (lastK - firstK + 1);
        for (auto k = firstK; k <= lastK; ++k)
            if (ringIndexOf (ring, (int) k) == position)
                return true;

        if (readsLeft < 0)
            return false;
    }
}

float ClickScan::peakReadingEverySample (const CaptureRing& ring) const noexcept
{
    float loudest = 0.0f;
    for (int k = 0; k < repeat.length; ++k)
        loudest = std::max (loudest, ring.levelAt (ringIndexOf (ring, k)));
    return loudest;
}

// Fills the difference table and resets the gains up to, not including, `end`.
void ClickScan::measureClicksBelow (const CaptureRing& ring, int end) noexcept
{
    for (; measured < end; ++measured)
    {
        const int k = measured;
        float sampleL, sampleR;
        readAsAtStart (ring, ringIndexOf (ring, k), sampleL, sampleR);

        clickDiff[(size_t) k] =
            k == 0 ? 0.0f : std::max (std::abs (sampleL - previousL), std::abs (sampleR - previousR));
        clickGain[(size_t) k] = 1.0f;
        previousL = sampleL;
        previousR = sampleR;
    }
}

// Decides for every sample up to `last` whether a click sits there. A click dips
// the gain up to a window ahead of it, so those samples are measured first.
void ClickScan::decideClicksThrough (const CaptureRing& ring, int last) noexcept
{
    measureClicksBelow (ring, std::min (repeat.length, last + window));

    const float quietestMean = 0.01f * peak;
    const float loudEnough = 0.08f * peak;
    float runningSum = sum;
    int runningCount = count;

    for (; decided <= last; ++decided)
    {
        const int k = decided;
        const float mean = std::max (runningCount > 0 ? runningSum / (float) runningCount : quietestMean, quietestMean);
        const float difference = clickDiff[(size_t) k];

        if (difference > 6.0f * mean && difference > loudEnough && k - lastClick >= window)
        {
            dipAroundClick (k);
            lastClick = k;
            runningSum = 0.0f;
            runningCount = 0;
        }
        else
        {
            ++runningCount;
            runningSum += difference;
            if (runningCount > meanWindow)
            {
                runningSum -= runningSum / (float) runningCount;
                runningCount = meanWindow;
            }
        }
    }

    sum = runningSum;
    count = runningCount;
}

void ClickScan::dipAroundClick (int click) noexcept
{
    const int after = std::min (window, repeat.length - click);
    const int before = std::min (window, click);

    for (int j = 0; j < after; ++j)
    {
        auto& gain = clickGain[(size_t) (click + j)];
        gain = std::min (gain, raisedCosine ((double) j / after));
    }

    for (int j = 1; j <= before; ++j)
    {
        auto& gain = clickGain[(size_t) (click - j)];
        gain = std::min (gain, raisedCosine ((double) j / (before + 1)));
    }
}

// A click dips the gain up to a window before it, so the clicks up to a window
// ahead of the sample played are decided before its gain is read. They are decided
// a stretch at a time, which keeps the work per sample small and its loops tight.
float ClickScan::gainAt (const CaptureRing& ring, int position) noexcept
{
    constexpr int stretch = 256;
    position = std::clamp (position, 0, repeat.length - 1);
    const int needed = std::min (repeat.length - 1, position + window);
    if (decided <= needed)
        decideClicksThrough (ring, std::min (repeat.length - 1, needed + stretch));

    return clickGain[(size_t) position];
}
