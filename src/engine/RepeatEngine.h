#pragma once

#include "EngineSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// The beat-repeat engine: capture ring, step clock, triggers, slice voice and
// step effects. Runs entirely on the audio thread and allocates only in prepare().
//
// One sample travels through process() like this: it is recorded into the ring,
// the step clock may fire a trigger, the tail and the slice voice read the ring
// and are shaped into the wet pair, the sweep filter colours the wet pair, the
// dry gate blends wet and dry, the step effects act on the result when repeats
// are off, and the soft clipper writes it out.
class RepeatEngine
{
public:
    RepeatEngine() = default;

    void prepare (double newSampleRate);
    void reset();
    void applySettings (const EngineSettings& newSettings);
    void requestRetrigger() noexcept { retriggerRequested = true; }
    void process (float* left, float* right, int numSamples, double bpm, double ppqPosition, bool isPlaying);

    float flashLevel = 0.0f;
    int eventKind = 0;

private:
    static constexpr int64_t noStep = std::numeric_limits<int64_t>::min();

    enum Pattern
    {
        dice = 0,
        everyBar = 1,
        everyTwoBars = 2,
        fillFour = 3,
        accel = 4,
        triplet = 5
    };

    // The clock of one process() call, fixed for the whole call.
    struct BlockClock
    {
        bool synced = false;
        double ppq = 0.0;
        double stepBeats = 0.5;
        double beatsPerSample = 0.0;
        double stepSamples = 0.0;
        double freeStep = 0.0;
        double barWindow = 1.0;
    };

    // Where a voice reads within its slice, and how loud, for one sample.
    struct SlicePosition
    {
        double x = 0.0;
        float level = 1.0f;
    };

    // A retrigger never cuts what plays: the voice and the tail it lets go of fade
    // out from where they stood while whatever plays next fades in. Each release
    // reads its slice straight on at the speed it had, under a linear fade.
    struct ReleasedVoice
    {
        int start = 0;
        int sliceLength = 0;
        bool reversed = false;
        double origin = 0.0; // where in the slice its first sample reads
        double rate = 1.0;
        float level = 0.0f; // its gain when it was let go
        int pos = 0;
        int length = 0; // the fade's length; 0 when the slot is free

        float gain() const noexcept { return level * (float) (length - pos) / (float) length; }
    };

    // Frame, clock and triggers (RepeatEngine.cpp, RepeatEngineTriggers.cpp)
    int recordInput (float dryLeft, float dryRight) noexcept;
    void renderWet (float& wetL, float& wetR) noexcept;
    void moveDryGate (float gateStep) noexcept;
    float throughDryGate (float wet, float dry) const noexcept;
    BlockClock clockForBlock (double bpm, double ppq, bool isPlaying) noexcept;
    void followHostClock (const BlockClock& clock, int numSamples) noexcept;
    void resynchronise() noexcept;
    void serveRetrigger (const BlockClock& clock) noexcept;
    double enterCurrentStep (const BlockClock& clock) noexcept;
    int64_t stepOfSample (const BlockClock& clock, int sampleIndex) noexcept;
    void onStepBoundary (const BlockClock& clock, int64_t step, int writeIndex) noexcept;
    bool patternTriggers (const BlockClock& clock, int64_t step, float r1) const noexcept;
    static bool isBarPattern (int patternIndex) noexcept;
    bool voiceIsFinishing() const noexcept;

    // Slice voice (RepeatEngineVoice.cpp)
    static double semitonesOf (float pitch) noexcept;
    static bool isShifted (double semitones) noexcept;
    void startVoice (double sliceSamples, int writeIndex, int offset, bool reverse) noexcept;
    void startVoiceRandomReverse (double sliceSamples, int writeIndex, int offset) noexcept;
    void nextRepeat() noexcept;
    int nextRepeatLength() const noexcept;
    double repeatRate (int length) const noexcept;
    void stopVoice() noexcept;
    void handOverToTail() noexcept;
    float tailGain() const noexcept;
    void renderTail (float& wetL, float& wetR) noexcept;
    void renderVoice (float& wetL, float& wetR) noexcept;
    bool inTapeMode() const noexcept { return tapeStop && ! firstPass; }
    double tapeSpeed() const noexcept;
    SlicePosition slicePosition() noexcept;
    float repeatEnvelope() noexcept;
    void advanceVoice (float& wetL, float& wetR, float sL, float sR) noexcept;

    // Voices let go by a retrigger (RepeatEngineRelease.cpp)
    void releaseVoice() noexcept;
    void releaseTail() noexcept;
    void releaseVoiceAndTail() noexcept;
    ReleasedVoice& claimReleaseSlot() noexcept;
    void renderReleased (float& wetL, float& wetR) noexcept;

    // Ring access shared by every reader
    double wrapIntoRing (double position) const noexcept;
    double ringPositionInSlice (int start, int length, bool reversed, double x) const noexcept;
    int longestSlice() const noexcept;
    void readRing (double wrappedIndex, float& sL, float& sR) const noexcept;

    // Repeat shaping and tone (RepeatEngineShaping.cpp)
    float punchedEnvelope (float attackPosition, float remaining) noexcept;
    float fadeAcrossVoice() const noexcept;
    void crush (float& sL, float& sR) noexcept;
    float applyWrapWindow (float& sL, float& sR, double x) const noexcept;
    void applyFilterSweep (float& wetL, float& wetR) noexcept;
    void sweepPair (float& left, float& right, double envelope, float& lowL, float& lowR, float& highL,
                    float& highR) const noexcept;

    // The click scan of the current repeat. Only its peak is found when the repeat
    // starts; the sample differences and the dips are worked out a dip's width ahead
    // of the sample being played, so a long repeat costs no more at its start than a
    // short one. What the scan reads is fixed when the repeat starts.
    struct ClickScan
    {
        int length = 0;
        double rate = 1.0;
        int readStart = 0;
        int sliceLength = 0;
        bool reversed = false;
        int window = 8;
        int meanWindow = 8;
        float peak = 0.0f;
        int measured = 0; // clickDiff and clickGain hold this repeat's values below here
        int decided = 1;  // clicks are found below here
        int lastClick = 0;
        float sum = 0.0f;
        int count = 0;
        float previousL = 0.0f, previousR = 0.0f;
        // The input goes on recording while the repeat plays. From the write position
        // at the repeat's start (as an offset from the sample before the slice) it
        // has overwritten `overwritten` samples; heldLeft and heldRight keep, by
        // offset, the ones the scan may read as they were when the repeat started.
        bool holdsOverwritten = false;
        int firstOverwrittenOffset = 0;
        int overwritten = 0;
    };

    // A run of ring positions inside one block of the ring, as offsets from the
    // sample before the slice, with a bound on the levels recorded there.
    struct PeakCandidate
    {
        float bound = 0.0f;
        int firstOffset = 0;
        int endOffset = 0;

        bool operator<(const PeakCandidate& other) const noexcept { return bound < other.bound; }
    };

    static constexpr int ringBlockSize = 64;

    // Click scan (RepeatEngineClickScan.cpp)
    void noteRecordedLevel (int position, float left, float right) noexcept;
    float ringBlockBound (int block) const noexcept;
    bool scanClicks() noexcept;
    int offsetInScan (int position) const noexcept;
    void holdBeforeOverwriting (int position) noexcept;
    void readForClickScan (size_t index, float& sampleL, float& sampleR) const noexcept;
    size_t clickScanIndex (int k) const noexcept;
    float levelAt (size_t index) const noexcept;
    float peakOfRepeat() noexcept;
    int gatherPeakCandidates() noexcept;
    int ringPositionAtOffset (int offset) const noexcept;
    float loudestReadWithin (const PeakCandidate& candidate, float quieter, int& readsLeft) const noexcept;
    bool repeatReadsAt (int offset, int& readsLeft) const noexcept;
    float peakReadingEverySample() const noexcept;
    void measureClicksBelow (int end) noexcept;
    void decideClicksThrough (int last) noexcept;
    void dipAroundClick (int click) noexcept;
    float applyClickGain (float& sL, float& sR) noexcept;

    // Step-effects mode (RepeatEngineStepEffects.cpp)
    void stepEffectAtBoundary (double stepLength, int writeIndex, float r1, float r2) noexcept;
    void processStepEffect (float& outL, float& outR, double stepLength) noexcept;
    void readStepEffect (double progress, float& sL, float& sR, float& level) noexcept;
    void clearStepEffect() noexcept;

    // Settings and what is derived from them
    EngineSettings settings;
    double sampleRate = 48000.0;
    bool prepared = false;
    int currentSeed = 42;
    juce::Random stepRandom;
    juce::Random voiceRandom;

    int baseFadeLength = 144;
    int fadeLength = 144;
    bool declickOn = false;
    int declickWindow = 48;
    bool punchOn = false;
    float punchAmount = 0.0f;
    int punchAttack = 8;
    float punchDecay = 0.99f;
    bool glideOn = false, tapeOn = false, filterOn = false, rollOn = false, fadeOn = false, snipOn = false,
         crushOn = false;
    bool lengthOrRoll = false;
    double crushStep = 1.0;
    float crushLevels = 2048.0f;
    double filterCoeff = 0.0;

    // Capture ring
    std::vector<float> captureLeft, captureRight;
    int captureLength = 0;
    int writePos = 0;

    // Step clock and triggers
    int64_t stepIndex = noStep;
    int64_t freeCounter = 0;
    bool wasSynced = false;
    double expectedPpq = -1.0e9;
    int64_t samplesSinceStep = 0;
    double samplesPerBeat = 24000.0;
    bool retriggerRequested = false;
    bool retriggerWithDice = false;
    bool pendingTrigger = false;
    bool prevHold = false;
    bool prevRepeatOn = true;

    // Output stage
    float dryGate = 1.0f;
    double flashDecay = 0.999;

    // Slice voice
    bool voiceActive = false;
    bool firstPass = false;
    bool reverseChosen = false;
    bool voiceReversed = false;
    double pitchRatio = 1.0;
    bool pitchShifted = false;
    bool hasLastSlice = false;
    int lastSliceStart = 0;
    int lastSliceLength = 0;
    bool reuseLastSlice = false;
    int sliceStart = 0;
    int sliceLength = 0;
    int baseRepeatLength = 0;
    int playLength = 0;
    int readStart = 0;
    int repeatIndex = -1;
    int repeatCount = 1;
    int repeatPos = 0;
    int repeatLength = 0;
    int voiceElapsed = 0;
    int voiceLength = 0;
    double rate = 1.0;
    bool tapeStop = false;
    bool tapeSlowing = false;
    double tapePos = 0.0;
    int minRepeatLength = 0;
    int repeatFade = 1;
    int snipEnd = 0;
    bool startedFromDry = true;
    float punchEnvelope = 0.0f;
    bool clickGainActive = false;
    int attackOrigin = 0;   // the repeat position the current repeat's fade-in counts from
    float voiceGain = 0.0f; // the gain of the voice's latest sample, where a release takes over

    // Tail voice
    bool tailActive = false;
    bool tailReversed = false;
    int tailStart = 0;
    int tailSliceLength = 0;
    int tailPos = 0;
    int tailEnd = 0;
    int tailFade = 1;
    double tailRate = 1.0;

    // Retriggers can come every block (the fade into bypass), faster than a release
    // fades; when every slot is taken the quietest release gives way.
    static constexpr int releaseSlots = 4;
    std::array<ReleasedVoice, releaseSlots> released;
    int releasedPlaying = 0;

    // Shaping and tone
    double crushPhase = 1.0;
    float crushHeldLeft = 0.0f, crushHeldRight = 0.0f;
    std::vector<float> clickGain;
    std::vector<float> clickDiff;
    ClickScan clickScan;
    std::vector<float> heldLeft, heldRight;
    std::vector<float> ringBlockPeaks; // a bound on the level of each block of the ring
    float writtenBlockPeak = 0.0f;     // the level recorded so far into the block being recorded
    std::vector<PeakCandidate> peakCandidates;
    double filterEnv = 0.0;
    float lowLeft = 0.0f, lowRight = 0.0f;
    float highLeft = 0.0f, highRight = 0.0f;

    // Step-effects mode
    int effectMode = 0;
    int effectPos = 0;
    int effectLength = 0;
    int effectWriteStart = 0;
    int effectStart = 0;
    double effectPhase = 0.0;
    double effectRatio = 1.0;
    bool effectSlowing = false;
    double stepFilterEnv = 0.0;
    float stepLowLeft = 0.0f, stepLowRight = 0.0f;
    float stepHighLeft = 0.0f, stepHighRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (RepeatEngine)
};
