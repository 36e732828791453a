#include "ClickScan.h"

#include "EngineMath.h"
#include "EngineTiming.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

namespace
{
// A repeat whose peak is below this is left alone.
constexpr float silence = 1.0e-5f;

// The input records over a slice's own samples while a repeat plays only where a
// pitched voice replays the slice of the voice before it: that voice lasted at most
// two thirds of the ring, the replay lasts at most a third and a shortest repeat, and
// the tail or the dry gate may hold the replay back by a crossfade. So the input
// reaches the slice's start at most a crossfade and a shortest repeat (8 ms each at
// most) before the repeat ends, and the scan reads a window of that ahead; the
// sample just past the slice, which the input records next, takes one more. The
// held samples have room for that and a margin.
constexpr double heldSeconds = 0.025;
} // namespace

void ClickScan::prepare (const CaptureRing& ring, double sampleRate)
{
    meanWindow = engineTiming::shortestFadeLength (sampleRate);
    ringLength = ring.length();
    const auto heldSlots = std::bit_ceil ((size_t) std::ceil (sampleRate * heldSeconds));
    heldLeft.assign (heldSlots, 0.0f);
    heldRight.assign (heldSlots, 0.0f);
    // The slice, the sample before it and the one after, split at group boundaries
    // and at the ring's end, and at worst every group split into its blocks.
    const int longestRun = ring.longestSlice() + 2;
    peakCandidates.assign ((size_t) (longestRun / (CaptureRing::blocksPerGroup * CaptureRing::blockSize)
                                     + longestRun / CaptureRing::blockSize + 8),
                           {});
    active = false;
}

// Here the scan finds the repeat's peak; gainAt works out the rest as the repeat
// plays.
bool ClickScan::start (const CaptureRing& ring, const Repeat& newRepeat, int newWindow) noexcept
{
    active = false;
    if (newRepeat.length < 4 || newRepeat.length > ring.length() || newRepeat.reader.slice.length <= 0)
        return false;

    repeat = newRepeat;
    window = newWindow;
    peak = 0.0f;
    decided = 1;
    lastClick = -newWindow;
    sum = 0.0f;
    count = 0;
    passStart = 0.0;
    peakSettled = true;
    firstDip = 0;
    dipCount = 0;
    played = 0;
    ringLength = ring.length();
    beforeSlice = repeat.reader.slice.start - 1;
    if (beforeSlice < 0)
        beforeSlice += ringLength;

    // A repeat that replays an older slice may reach into ring samples the input is
    // about to overwrite; so may a forward read that rounds up onto the sample just
    // past the slice, which the input records next. The input keeps them aside as it
    // overwrites them.
    firstOverwrittenOffset = offsetInScan (ring.writePosition());
    overwritten = 0;
    slotsBeforeWrap = std::max (0, repeat.reader.slice.length + 2 - firstOverwrittenOffset);

    readAsAtStart (ring, ringIndexOf (ring, 0), previousL, previousR);
    peak = peakOfRepeat (ring);
    active = ! peakSettled || peak >= silence;
    return active;
}

// A ring position as an offset from the sample before the slice.
int ClickScan::offsetInScan (int position) const noexcept
{
    const int offset = position - beforeSlice;
    return offset < 0 ? offset + ringLength : offset;
}

// Offset 0 is the ring sample just before the slice.
int ClickScan::ringPositionAtOffset (int offset) const noexcept
{
    const int position = beforeSlice + offset;
    return position < ringLength ? position : position - ringLength;
}

// Where a sample of the slice, once overwritten, is held: the slots count in the
// order the input overwrites them.
int ClickScan::heldSlot (int offset) const noexcept
{
    return offset >= firstOverwrittenOffset ? offset - firstOverwrittenOffset : offset + slotsBeforeWrap;
}

void ClickScan::hold (const CaptureRing& ring, int position) noexcept
{
    const int offset = offsetInScan (position);
    if (offset < repeat.reader.slice.length + 2)
    {
        const auto slot = (size_t) heldSlot (offset);
        if (slot < heldLeft.size())
        {
            heldLeft[slot] = ring.leftAt ((size_t) position);
            heldRight[slot] = ring.rightAt ((size_t) position);
        }
    }
    ++overwritten;
}

void ClickScan::readAsAtStart (const CaptureRing& ring, size_t index, float& sampleL, float& sampleR) const noexcept
{
    const int offset = offsetInScan ((int) index);
    int writtenBefore = offset - firstOverwrittenOffset;
    if (writtenBefore < 0)
        writtenBefore += ringLength;
    const auto slot = (size_t) heldSlot (offset);
    const bool held = writtenBefore < overwritten && slot < heldLeft.size();

    sampleL = held ? heldLeft[slot] : ring.leftAt (index);
    sampleR = held ? heldRight[slot] : ring.rightAt (index);
}

size_t ClickScan::ringIndexOf (const CaptureRing& ring, int k) const noexcept
{
    return ringIndexAt (ring, repeat.reader.afterPlaying (k).position());
}

size_t ClickScan::ringIndexAt (const CaptureRing& ring, double slicePosition) const noexcept
{
    const double position = repeat.reader.slice.ringPosition (ring, slicePosition);
    return (size_t) std::clamp ((int) position, 0, ring.length() - 1);
}

// The peak over the samples the scan reads. Runs of the ring are searched from the
// loudest bound down: a run of a group of blocks splits into its blocks, and within a
// block the samples are tried from the loudest down, until one the repeat reads is
// found and no run left can hold anything louder. Should the search grow long (a
// signal whose loud samples the repeat keeps stepping over), the repeat is read in
// full instead, as it plays.
float ClickScan::peakOfRepeat (const CaptureRing& ring) noexcept
{
    const int candidates = gatherPeakCandidates (ring);
    if (candidates < 0)
        return peakReadingEverySample (ring);

    const auto first = peakCandidates.begin();
    auto end = first + candidates;
    std::make_heap (first, end);

    // The search rarely needs more than a handful of samples.
    int readsLeft = peakSearchReads;
    float loudest = 0.0f;
    while (first != end && first->bound > loudest)
    {
        std::pop_heap (first, end);
        --end;
        const auto candidate = *end;
        if (candidate.endOffset - candidate.firstOffset > CaptureRing::blockSize)
        {
            end = splitIntoBlocks (ring, candidate, end);
            continue;
        }

        loudest = loudestReadWithin (ring, candidate, loudest, readsLeft);
        if (readsLeft < 0)
            return peakBetween (ring, loudest, candidate.bound);
    }
    return loudest;
}

// Splits the positions the scan may read (the slice, the sample before it and the
// one after it) at the boundaries of groups of blocks and at the ring's end. A
// repeat too short to pass through the whole slice reads only the part of it that it
// reaches. Returns -1 for a slice longer than the longest a voice cuts.
int ClickScan::gatherPeakCandidates (const CaptureRing& ring) noexcept
{
    const int slice = repeat.reader.slice.length;
    const double furthest = (repeat.length - 1) * repeat.reader.rate;
    int firstOffset = 0, endOffset = slice + 2;

    if (furthest < slice)
    {
        if (repeat.reader.slice.reversed)
            firstOffset = std::max (0, (int) std::floor (slice - furthest) - 1);
        else
            endOffset = std::min (endOffset, (int) std::floor (furthest) + 3);
    }

    if (slice > ring.longestSlice())
        return -1;

    constexpr int groupSamples = CaptureRing::blocksPerGroup * CaptureRing::blockSize;
    int candidates = 0;
    for (int offset = firstOffset; offset < endOffset;)
    {
        const int position = ringPositionAtOffset (offset);
        const int groupEnd = std::min (ring.length(), (position / groupSamples + 1) * groupSamples);
        const int run = std::min (endOffset - offset, groupEnd - position);
        const int firstBlock = position / CaptureRing::blockSize;
        const int endBlock = (position + run - 1) / CaptureRing::blockSize + 1;

        peakCandidates[(size_t) candidates++] = { ring.boundOverBlocks (firstBlock, endBlock), offset, offset + run };
        offset += run;
    }
    return candidates;
}

// Replaces a run of a group of blocks in the heap by the runs of its blocks.
std::vector<ClickScan::PeakCandidate>::iterator
ClickScan::splitIntoBlocks (const CaptureRing& ring, const PeakCandidate& group,
                            std::vector<PeakCandidate>::iterator end) noexcept
{
    for (int offset = group.firstOffset; offset < group.endOffset;)
    {
        const int position = ringPositionAtOffset (offset);
        const int block = position / CaptureRing::blockSize;
        const int blockEnd = std::min (ring.length(), (block + 1) * CaptureRing::blockSize);
        const int run = std::min (group.endOffset - offset, blockEnd - position);

        *end++ = { ring.blockBound (block), offset, offset + run };
        std::push_heap (peakCandidates.begin(), end);
        offset += run;
    }
    return end;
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
        byLevel[i] = { ring.levelAt ((size_t) ringPositionAtOffset (offset)), offset };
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
    const double slice = repeat.reader.slice.length;
    const auto position = (size_t) ringPositionAtOffset (offset);

    // A forward read at slice position x lands on offset x + 1, a reversed one on
    // offset slice - x.
    const double lowX = std::max (repeat.reader.slice.reversed ? slice - offset - 1 : offset - 2.0, 0.0);
    const double highX = std::min (repeat.reader.slice.reversed ? slice - offset + 1 : (double) offset, slice);
    if (lowX > highX)
        return false;

    const auto lastSample = (long long) repeat.length - 1;
    for (long long pass = 0;; ++pass)
    {
        const auto firstK =
            std::max (0LL, (long long) std::ceil ((lowX + (double) pass * slice) / repeat.reader.rate) - 1);
        if (firstK > lastSample)
            return false;

        const auto lastK =
            std::min (lastSample, (long long) std::floor ((highX + (double) pass * slice) / repeat.reader.rate) + 1);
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

// The peak lies between the loudest sample the search found read and the bound of
// the run it was searching. Returns the bound, and reads the repeat on as it plays.
// Whether a repeat is silent is settled here: one without a sample found loud enough
// is read in full at once.
float ClickScan::peakBetween (const CaptureRing& ring, float loudestRead, float bound) noexcept
{
    if (loudestRead < silence)
        return peakReadingEverySample (ring);

    peakSettled = false;
    peakLow = loudestRead;
    peakReadTo = 0;
    peakPassStart = 0.0;
    return bound;
}

// Reads up to `reads` more samples of the repeat, as it was at its start, for its
// peak. The peak is settled once the whole repeat is read, or once a sample reaches
// the bound above it.
void ClickScan::readPeakOn (const CaptureRing& ring, int reads) noexcept
{
    const int end = std::min (repeat.length, peakReadTo + reads);
    float loudest = peakLow;
    for (; peakReadTo < end; ++peakReadTo)
    {
        float sampleL, sampleR;
        readAsAtStart (ring, ringIndexStepping (ring, peakReadTo, peakPassStart), sampleL, sampleR);
        loudest = std::max ({ loudest, std::abs (sampleL), std::abs (sampleR) });
    }

    peakLow = loudest;
    if (peakReadTo == repeat.length || peakLow >= peak)
    {
        peak = peakLow;
        peakSettled = true;
    }
}

// The ring index that sample k of the repeat reads, for k rising one at a time: the
// pass through the slice is carried along instead of divided out, which gives what
// ringIndexOf gives, as the remainder of a read position past whole passes is exact
// either way.
size_t ClickScan::ringIndexStepping (const CaptureRing& ring, int k, double& passBegin) const noexcept
{
    const double x = k * repeat.reader.rate;
    const double sliceLength = repeat.reader.slice.length;
    if (x >= passBegin + sliceLength)
        passBegin = x < passBegin + 2.0 * sliceLength ? passBegin + sliceLength : x - std::fmod (x, sliceLength);

    return ringIndexAt (ring, x - passBegin);
}

// Reads the repeat up to `last` and decides for every sample read whether a click
// sits there.
void ClickScan::decideClicksThrough (const CaptureRing& ring, int last) noexcept
{
    float runningSum = sum;
    int runningCount = count;

    for (; decided <= last; ++decided)
    {
        const int k = decided;
        float sampleL, sampleR;
        readAsAtStart (ring, ringIndexStepping (ring, k, passStart), sampleL, sampleR);
        const float difference = std::max (std::abs (sampleL - previousL), std::abs (sampleR - previousR));
        previousL = sampleL;
        previousR = sampleR;

        // A louder peak finds fewer clicks: where the peak's bounds disagree, the
        // peak is read on until they agree or it is settled.
        const bool apart = k - lastClick >= window;
        bool click = apart && clickAgainst (peak, difference, runningSum, runningCount);
        while (apart && ! click && ! peakSettled && clickAgainst (peakLow, difference, runningSum, runningCount))
        {
            readPeakOn (ring, peakReadsUndecided);
            click = peakSettled && clickAgainst (peak, difference, runningSum, runningCount);
        }

        if (click)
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

bool ClickScan::clickAgainst (float peakLevel, float difference, float runningSum, int runningCount) const noexcept
{
    const float quietestMean = 0.01f * peakLevel;
    const float mean = std::max (runningCount > 0 ? runningSum / (float) runningCount : quietestMean, quietestMean);
    return difference > 6.0f * mean && difference > 0.08f * peakLevel;
}

// Dips that end before the sample being played are never heard: a repeat that
// starts part way through is decided from its start.
void ClickScan::dipAroundClick (int click) noexcept
{
    const Dip dip{ .click = click,
                   .before = std::min (window, click),
                   .after = std::min (window, repeat.length - click) };
    if (dip.click + dip.after <= played)
        return;

    dips[(size_t) ((firstDip + dipCount) % dipSlots)] = dip;
    ++dipCount;
}

// The deepest of the dips around a sample: a raised cosine over `after` samples from
// the click, and over `before` + 1 samples up to it.
float ClickScan::dippedGain (int position) noexcept
{
    while (dipCount > 0 && dips[(size_t) firstDip].click + dips[(size_t) firstDip].after <= position)
    {
        firstDip = (firstDip + 1) % dipSlots;
        --dipCount;
    }

    float gain = 1.0f;
    for (int i = 0; i < dipCount; ++i)
    {
        const auto& dip = dips[(size_t) ((firstDip + i) % dipSlots)];
        if (dip.click - dip.before > position)
            break;

        gain =
            std::min (gain, position >= dip.click ? raisedCosine ((double) (position - dip.click) / dip.after)
                                                  : raisedCosine ((double) (dip.click - position) / (dip.before + 1)));
    }
    return gain;
}

// A click dips the gain up to a window before it, so the clicks up to a window
// ahead of the sample played are decided before its gain is read. They are decided
// a stretch at a time, which keeps the work per sample small and its loops tight.
float ClickScan::gainAt (const CaptureRing& ring, int position) noexcept
{
    position = std::clamp (position, 0, repeat.length - 1);
    played = position;
    if (! peakSettled)
        readPeakOn (ring, peakReadsPerSample);
    const int needed = std::min (repeat.length - 1, position + window);
    if (decided <= needed)
        decideClicksThrough (ring, std::min (repeat.length - 1, needed + decisionStretch));

    return dippedGain (position);
}
