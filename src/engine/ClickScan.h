#pragma once

#include "CaptureRing.h"
#include "SliceRead.h"

#include <vector>

// Finds the jumps in a repeat that stand far out of the running mean of sample
// differences, and dips the gain to zero around each one.
//
// Only the repeat's peak is found when the repeat starts; the sample differences
// and the dips are worked out a dip's width ahead of the sample being played, so a
// long repeat costs no more at its start than a short one. What the scan reads is
// fixed when the repeat starts: the input goes on recording while the repeat plays,
// and hands the scan every sample before recording over it.
class ClickScan
{
public:
    // The repeat as the scan reads it: sample k of it reads the ring where a voice
    // reads k samples into its slice at a steady rate, without interpolation.
    struct Repeat
    {
        int length = 0;
        double rate = 1.0;
        Slice slice;
    };

    void prepare (const CaptureRing& ring, double sampleRate);

    // Scans a repeat that starts now, dipping `window` samples either side of each
    // click. Tells whether the click gain applies: a silent repeat is left alone,
    // and a repeat without clicks keeps a gain of exactly 1.
    bool start (const CaptureRing& ring, const Repeat& repeat, int window) noexcept;
    void stop() noexcept { active = false; }
    bool isActive() const noexcept { return active; }

    // Called before the input records over a ring position.
    void holdBeforeOverwriting (const CaptureRing& ring, int position) noexcept
    {
        // Once the scan has measured the whole repeat, nothing more needs keeping.
        if (active && holdsOverwritten && measured < repeat.length && overwritten < ring.length())
            hold (ring, position);
    }

    // The gain of sample `position` of the repeat.
    float gainAt (const CaptureRing& ring, int position) noexcept;

private:
    // A run of ring positions inside one block of the ring, as offsets from the
    // sample before the slice, with a bound on the levels recorded there.
    struct PeakCandidate
    {
        float bound = 0.0f;
        int firstOffset = 0;
        int endOffset = 0;

        bool operator<(const PeakCandidate& other) const noexcept { return bound < other.bound; }
    };

    void hold (const CaptureRing& ring, int position) noexcept;
    int offsetInScan (const CaptureRing& ring, int position) const noexcept;
    int ringPositionAtOffset (const CaptureRing& ring, int offset) const noexcept;
    void readAsAtStart (const CaptureRing& ring, size_t index, float& sampleL, float& sampleR) const noexcept;
    size_t ringIndexOf (const CaptureRing& ring, int k) const noexcept;
    float peakOfRepeat (const CaptureRing& ring) noexcept;
    int gatherPeakCandidates (const CaptureRing& ring) noexcept;
    float loudestReadWithin (const CaptureRing& ring, const PeakCandidate& candidate, float quieter,
                             int& readsLeft) const noexcept;
    bool repeatReadsAt (const CaptureRing& ring, int offset, int& readsLeft) const noexcept;
    float peakReadingEverySample (const CaptureRing& ring) const noexcept;
    void measureClicksBelow (const CaptureRing& ring, int end) noexcept;
    void decideClicksThrough (const CaptureRing& ring, int last) noexcept;
    void dipAroundClick (int click) noexcept;

    Repeat repeat;
    bool active = false;
    int window = 8;
    int meanWindow = 8;
    float peak = 0.0f;
    int measured = 0; // clickDiff and clickGain hold this repeat's values below here
    int decided = 1;  // clicks are found below here
    int lastClick = 0;
    float sum = 0.0f;
    int count = 0;
    float previousL = 0.0f, previousR = 0.0f;

    // From the write position at the repeat's start (as an offset from the sample
    // before the slice) the input has overwritten `overwritten` samples; heldLeft and
    // heldRight keep, by offset, the ones the scan may read as they were when the
    // repeat started.
    bool holdsOverwritten = false;
    int firstOverwrittenOffset = 0;
    int overwritten = 0;

    std::vector<float> clickGain;
    std::vector<float> clickDiff;
    std::vector<float> heldLeft, heldRight;
    std::vector<PeakCandidate> peakCandidates;
};
