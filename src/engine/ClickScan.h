#pragma once

#include "CaptureRing.h"
#include "SliceRead.h"

#include <array>
#include <vector>

// Finds the jumps in a repeat that stand far out of the running mean of sample
// differences, and dips the gain to zero around each one.
//
// Only the repeat's peak is found when the repeat starts; the sample differences
// and the clicks are worked out a dip's width ahead of the sample being played, and
// a dip's gains as its samples are played, so a long repeat costs no more at its
// start than a short one and the scan keeps no table as long as the repeat. What the
// scan reads is fixed when the repeat starts: the input goes on recording while the
// repeat plays, and hands the scan every sample of the slice before recording over it.
class ClickScan
{
public:
    // The repeat as the scan reads it: sample k of it reads the ring where its reader
    // stands after k samples at its steady rate, without interpolation.
    struct Repeat
    {
        SliceReader reader;
        int length = 0;
    };

    void prepare (const CaptureRing& ring, double sampleRate);

    // Scans a repeat that starts now, dipping `window` samples either side of each
    // click. Tells whether the click gain applies: a silent repeat, or one without a
    // slice, is left alone, and a repeat without clicks keeps a gain of exactly 1.
    // Where the peak search grows long, the repeat's peak is read on as it plays.
    bool start (const CaptureRing& ring, const Repeat& repeat, int window) noexcept;
    void stop() noexcept { active = false; }
    bool isActive() const noexcept { return active; }

    // Called before the input records over a ring position, for every position in turn.
    void holdBeforeOverwriting (const CaptureRing& ring, int position) noexcept
    {
        // Once the scan has read the whole repeat, nothing more needs keeping.
        if (active && (decided < repeat.length || ! peakSettled) && overwritten < ring.length())
            hold (ring, position);
    }

    // The gain of sample `position` of the repeat. Positions are asked for in order.
    float gainAt (const CaptureRing& ring, int position) noexcept;

private:
    // A run of ring positions inside one block of the ring, or one group of blocks, as
    // offsets from the sample before the slice, with a bound on the levels recorded there.
    struct PeakCandidate
    {
        float bound = 0.0f;
        int firstOffset = 0;
        int endOffset = 0;

        bool operator<(const PeakCandidate& other) const noexcept { return bound < other.bound; }
    };

    // The gains around a click: `before` samples falling to it and `after` rising from it.
    struct Dip
    {
        int click = 0;
        int before = 0;
        int after = 0;
    };

    void hold (const CaptureRing& ring, int position) noexcept;
    int offsetInScan (int position) const noexcept;
    int ringPositionAtOffset (int offset) const noexcept;
    int heldSlot (int offset) const noexcept;
    void readAsAtStart (const CaptureRing& ring, size_t index, float& sampleL, float& sampleR) const noexcept;
    size_t ringIndexOf (const CaptureRing& ring, int k) const noexcept;
    size_t ringIndexAt (const CaptureRing& ring, double slicePosition) const noexcept;
    float peakOfRepeat (const CaptureRing& ring) noexcept;
    int gatherPeakCandidates (const CaptureRing& ring) noexcept;
    std::vector<PeakCandidate>::iterator splitIntoBlocks (const CaptureRing& ring, const PeakCandidate& group,
                                                          std::vector<PeakCandidate>::iterator end) noexcept;
    float loudestReadWithin (const CaptureRing& ring, const PeakCandidate& candidate, float quieter,
                             int& readsLeft) const noexcept;
    bool repeatReadsAt (const CaptureRing& ring, int offset, int& readsLeft) const noexcept;
    float peakReadingEverySample (const CaptureRing& ring) const noexcept;
    float peakBetween (const CaptureRing& ring, float loudestRead, float bound) noexcept;
    void readPeakOn (const CaptureRing& ring, int reads) noexcept;
    size_t ringIndexStepping (const CaptureRing& ring, int k, double& passBegin) const noexcept;
    bool clickAgainst (float peakLevel, float difference, float runningSum, int runningCount) const noexcept;
    void decideClicksThrough (const CaptureRing& ring, int last) noexcept;
    void dipAroundClick (int click) noexcept;
    float dippedGain (int position) noexcept;

    Repeat repeat;
    bool active = false;
    int window = 8;
    int meanWindow = 8;
    float peak = 0.0f; // while the peak is not settled, a bound above it

    // A peak search that grows long stops at a lower and an upper bound on the peak,
    // and the repeat is read on for it a few samples per sample played. A click is
    // decided between the bounds where both give the same answer.
    static constexpr int peakSearchReads = 1024;
    static constexpr int peakReadsPerSample = 8;
    static constexpr int peakReadsUndecided = 4096;
    bool peakSettled = true;
    float peakLow = 0.0f;
    int peakReadTo = 0;
    double peakPassStart = 0.0;
    int decided = 1; // the samples below here are read and their clicks found
    int lastClick = 0;
    float sum = 0.0f;
    int count = 0;
    float previousL = 0.0f, previousR = 0.0f;
    double passStart = 0.0; // where the pass through the slice that the scan reads in began
    int ringLength = 0;
    int beforeSlice = 0; // the ring position of offset 0

    // Clicks are found at most a window and a stretch ahead of the sample played and
    // are at least a window apart: only a few dips reach the samples still to play.
    // The stretch is short, as a repeat's first block decides its whole first window.
    static constexpr int decisionStretch = 64;
    static constexpr int dipSlots = 64;
    std::array<Dip, dipSlots> dips;
    int firstDip = 0;
    int dipCount = 0;
    int played = 0; // the latest position asked for

    // From the write position at the repeat's start (as an offset from the sample
    // before the slice) the input has overwritten `overwritten` samples. heldLeft and
    // heldRight keep, in the order they were overwritten, the slice's samples among
    // them as they were when the repeat started.
    int firstOverwrittenOffset = 0;
    int nextOverwrittenOffset = 0;
    int overwritten = 0;
    int slotsBeforeWrap = 0; // the slots of the offsets overwritten before the input wraps to offset 0
    std::vector<float> heldLeft, heldRight;

    // A long slice spans thousands of blocks: the search orders groups of them first.
    std::vector<PeakCandidate> peakCandidates;
};
