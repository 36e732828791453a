#include "RepeatEngine.h"

#include "EngineMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

// The click scan finds jumps in the repeat that stand far out of the running mean
// of sample differences, and dips the gain to zero around each one. Here it finds
// the repeat's peak; applyClickGain works out the rest as the repeat plays. Tells
// whether the click gain applies: a silent repeat is left alone, and a repeat
// without clicks keeps a gain of exactly 1.
bool RepeatEngine::scanClicks() noexcept
{
    const int length = repeatLength;
    if (length < 4 || length > captureLength)
        return false;

    clickScan = ClickScan{ .length = length,
                           .rate = rate,
                           .readStart = readStart,
                           .sliceLength = sliceLength,
                           .reversed = voiceReversed,
                           .window = declickWindow,
                           .meanWindow = std::max (8, (int) (sampleRate * 0.003)),
                           .lastClick = -declickWindow };

    // A repeat that replays an older slice may reach into ring samples the input is
    // about to overwrite; so may a forward read that rounds up onto the sample just
    // past the slice, which the input records next. The input keeps them aside as it
    // overwrites them.
    if (sliceLength > 0 && sliceLength + 2 <= (int) heldLeft.size())
    {
        clickScan.holdsOverwritten = true;
        clickScan.firstOverwrittenOffset = offsetInScan (writePos);
    }
    else
    {
        measureClicksBelow (length);
    }

    clickScan.peak = peakOfRepeat();
    return clickScan.peak >= 1.0e-5f;
}

// A ring position as an offset from the sample before the slice.
int RepeatEngine::offsetInScan (int position) const noexcept
{
    return (position - ringPositionAtOffset (0) + captureLength) % captureLength;
}

// Called before the input records over a ring position. Once the scan has measured
// the whole repeat, nothing more needs keeping.
void RepeatEngine::holdBeforeOverwriting (int position) noexcept
{
    auto& scan = clickScan;
    if (! scan.holdsOverwritten || scan.measured >= scan.length || scan.overwritten >= captureLength)
        return;

    const auto offset = (size_t) offsetInScan (position);
    if (offset < (size_t) scan.sliceLength + 2)
    {
        heldLeft[offset] = captureLeft[(size_t) position];
        heldRight[offset] = captureRight[(size_t) position];
    }
    ++scan.overwritten;
}

// The samples the scan reads: as they were when the repeat started.
void RepeatEngine::readForClickScan (size_t index, float& sampleL, float& sampleR) const noexcept
{
    const auto& scan = clickScan;
    const int offset = offsetInScan ((int) index);
    const int writtenBefore = (offset - scan.firstOverwrittenOffset + captureLength) % captureLength;
    const bool held = scan.holdsOverwritten && writtenBefore < scan.overwritten;

    sampleL = held ? heldLeft[(size_t) offset] : captureLeft[index];
    sampleR = held ? heldRight[(size_t) offset] : captureRight[index];
}

// The ring sample the scan reads for sample k of the repeat: where the voice reads,
// without interpolation.
size_t RepeatEngine::clickScanIndex (int k) const noexcept
{
    const auto& scan = clickScan;
    double x = k * scan.rate;
    if (scan.sliceLength > 0)
        x = remainderWithin (x, scan.sliceLength);

    const double position = ringPositionInSlice (scan.readStart, scan.sliceLength, scan.reversed, x);
    return (size_t) juce::jlimit (0, captureLength - 1, (int) position);
}

// The level of a recorded pair, as the click scan measures its peak.
float RepeatEngine::levelAt (size_t index) const noexcept
{
    return std::max (std::abs (captureLeft[index]), std::abs (captureRight[index]));
}

// Keeps a bound on the level of every block of the ring, so that the peak of a
// repeat can be found without reading all of it. A block's bound is renewed when
// the block has been recorded in full.
void RepeatEngine::noteRecordedLevel (int position, float left, float right) noexcept
{
    writtenBlockPeak = std::max ({ writtenBlockPeak, std::abs (left), std::abs (right) });
    if ((position + 1) % ringBlockSize == 0 || position + 1 == captureLength)
    {
        ringBlockPeaks[(size_t) (position / ringBlockSize)] = writtenBlockPeak;
        writtenBlockPeak = 0.0f;
    }
}

// The block the input is recording into holds new samples up to the write position
// and older ones after it; its bound covers both.
float RepeatEngine::ringBlockBound (int block) const noexcept
{
    const bool recording = block == writePos / ringBlockSize && writePos % ringBlockSize != 0;
    const float bound = ringBlockPeaks[(size_t) block];
    return recording ? std::max (bound, writtenBlockPeak) : bound;
}

// The peak over the samples the scan reads. Blocks of the ring are searched from the
// loudest bound down, and within a block the samples from the loudest down, until
// one the repeat reads is found and no block left can hold anything louder. Should
// the search grow long (a signal whose loud samples the repeat keeps stepping over),
// the repeat is read in full instead.
float RepeatEngine::peakOfRepeat() noexcept
{
    const auto& scan = clickScan;
    if (scan.sliceLength <= 0)
        return peakReadingEverySample();

    const int candidates = gatherPeakCandidates();
    const auto first = peakCandidates.begin();
    auto end = first + candidates;
    std::make_heap (first, end);

    // A few tens of microseconds of reads, or an eighth of what reading the repeat
    // in full would take: the search rarely needs more than a handful of samples.
    int readsLeft = std::max (16384, scan.length / 8);
    float peak = 0.0f;
    while (first != end && first->bound > peak)
    {
        std::pop_heap (first, end);
        --end;
        peak = loudestReadWithin (*end, peak, readsLeft);
        if (readsLeft < 0)
            return peakReadingEverySample();
    }
    return peak;
}

// Splits the positions the scan may read (the slice, the sample before it and the
// one after it) at the block boundaries of the ring. A repeat too short to pass
// through the whole slice reads only the part of it that it reaches.
int RepeatEngine::gatherPeakCandidates() noexcept
{
    const auto& scan = clickScan;
    const int slice = scan.sliceLength;
    const double furthest = (scan.length - 1) * scan.rate;
    int firstOffset = 0, endOffset = slice + 2;

    if (furthest < slice)
    {
        if (scan.reversed)
            firstOffset = std::max (0, (int) std::floor (slice - furthest) - 1);
        else
            endOffset = std::min (endOffset, (int) std::floor (furthest) + 3);
    }

    int count = 0;
    for (int offset = firstOffset; offset < endOffset;)
    {
        const int position = ringPositionAtOffset (offset);
        const int block = position / ringBlockSize;
        const int blockEnd = std::min (captureLength, (block + 1) * ringBlockSize);
        const int run = std::min (endOffset - offset, blockEnd - position);

        peakCandidates[(size_t) count++] = { ringBlockBound (block), offset, offset + run };
        offset += run;
    }
    return count;
}

// Offset 0 is the ring sample just before the slice.
int RepeatEngine::ringPositionAtOffset (int offset) const noexcept
{
    return (clickScan.readStart - 1 + offset + captureLength) % captureLength;
}

// The level of the loudest sample among a candidate's positions that the repeat
// reads, where that is louder than `quieter`; otherwise `quieter`.
float RepeatEngine::loudestReadWithin (const PeakCandidate& candidate, float quieter, int& readsLeft) const noexcept
{
    std::array<std::pair<float, int>, ringBlockSize> byLevel;
    const auto count = (size_t) (candidate.endOffset - candidate.firstOffset);
    for (size_t i = 0; i < count; ++i)
    {
        const int offset = candidate.firstOffset + (int) i;
        byLevel[i] = { levelAt ((size_t) ringPositionAtOffset (offset)), offset };
    }
    std::sort (byLevel.begin(), byLevel.begin() + (long) count, std::greater<>());

    for (size_t i = 0; i < count && byLevel[i].first > quieter && readsLeft >= 0; ++i)
        if (repeatReadsAt (byLevel[i].second, readsLeft))
            return byLevel[i].first;

    return quieter;
}

// Whether any sample of the repeat reads the ring at an offset. Finds, for each pass
// through the slice, the repeat samples whose read position can land there, with a
// sample to spare for truncation and rounding, and computes their read positions
// exactly as the scan does.
bool RepeatEngine::repeatReadsAt (int offset, int& readsLeft) const noexcept
{
    const auto& scan = clickScan;
    const double slice = scan.sliceLength;
    const auto position = (size_t) ringPositionAtOffset (offset);

    // A forward read at slice position x lands on offset x + 1, a reversed one on
    // offset slice - x.
    const double lowX = std::max (scan.reversed ? slice - offset - 1 : offset - 2.0, 0.0);
    const double highX = std::min (scan.reversed ? slice - offset + 1 : (double) offset, slice);
    if (lowX > highX)
        return false;

    const auto lastSample = (long long) scan.length - 1;
    for (long long pass = 0;; ++pass)
    {
        const auto firstK = std::max (0LL, (long long) std::ceil ((lowX + (double) pass * slice) / scan.rate) - 1);
        if (firstK > lastSample)
            return false;

        const auto lastK =
            std::min (lastSample, (long long) std::floor ((highX + (double) pass * slice) / scan.rate) + 1);
        readsLeft -= (int) (lastK - firstK + 1);
        for (auto k = firstK; k <= lastK; ++k)
            if (clickScanIndex ((int) k) == position)
                return true;

        if (readsLeft < 0)
            return false;
    }
}

float RepeatEngine::peakReadingEverySample() const noexcept
{
    float peak = 0.0f;
    for (int k = 0; k < clickScan.length; ++k)
        peak = std::max (peak, levelAt (clickScanIndex (k)));
    return peak;
}

// Fills the difference table and resets the gains up to, not including, `end`.
void RepeatEngine::measureClicksBelow (int end) noexcept
{
    auto& scan = clickScan;
    for (; scan.measured < end; ++scan.measured)
    {
        const int k = scan.measured;
        float sampleL, sampleR;
        readForClickScan (clickScanIndex (k), sampleL, sampleR);

        clickDiff[(size_t) k] =
            k == 0 ? 0.0f : std::max (std::abs (sampleL - scan.previousL), std::abs (sampleR - scan.previousR));
        clickGain[(size_t) k] = 1.0f;
        scan.previousL = sampleL;
        scan.previousR = sampleR;
    }
}

// Decides for every sample up to `last` whether a click sits there. A click dips
// the gain up to a window ahead of it, so those samples are measured first.
void RepeatEngine::decideClicksThrough (int last) noexcept
{
    auto& scan = clickScan;
    measureClicksBelow (std::min (scan.length, last + scan.window));

    const float quietestMean = 0.01f * scan.peak;
    const float loudEnough = 0.08f * scan.peak;
    float sum = scan.sum;
    int count = scan.count;

    for (; scan.decided <= last; ++scan.decided)
    {
        const int k = scan.decided;
        const float mean = std::max (count > 0 ? sum / (float) count : quietestMean, quietestMean);
        const float difference = clickDiff[(size_t) k];

        if (difference > 6.0f * mean && difference > loudEnough && k - scan.lastClick >= scan.window)
        {
            dipAroundClick (k);
            scan.lastClick = k;
            sum = 0.0f;
            count = 0;
        }
        else
        {
            ++count;
            sum += difference;
            if (count > scan.meanWindow)
            {
                sum -= sum / (float) count;
                count = scan.meanWindow;
            }
        }
    }

    scan.sum = sum;
    scan.count = count;
}

void RepeatEngine::dipAroundClick (int click) noexcept
{
    const int after = std::min (clickScan.window, clickScan.length - click);
    const int before = std::min (clickScan.window, click);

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
float RepeatEngine::applyClickGain (float& sL, float& sR) noexcept
{
    constexpr int stretch = 256;
    const int position = juce::jlimit (0, repeatLength - 1, repeatPos);
    const int needed = std::min (clickScan.length - 1, position + clickScan.window);
    if (clickScan.decided <= needed)
        decideClicksThrough (std::min (clickScan.length - 1, needed + stretch));

    const float gain = clickGain[(size_t) position];
    sL *= gain;
    sR *= gain;
    return gain;
}
