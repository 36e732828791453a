#pragma once

#include "CaptureRing.h"
#include "ClickScan.h"
#include "EngineSettings.h"
#include "EventLight.h"
#include "ReleasedVoices.h"
#include "RepeatShaper.h"
#include "Shaping.h"
#include "SliceRead.h"
#include "StepClock.h"
#include "StepDice.h"
#include "TailVoice.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <optional>

// The voice a trigger starts: a live pass through the slice being recorded, then
// repeats of it, shaped, pitched and declicked, for two steps or the fixed length.
// The end of the repeat it hands over to a new voice plays on in its tail, and the
// voices a retrigger lets go of fade out among the released ones. It reads the ring
// and the engine's settings, and lights the engine's event light.
class SliceVoice
{
public:
    // Where and how a trigger starts a voice.
    struct Start
    {
        int writeIndex = 0; // the ring position just recorded
        int offset = 0;     // how far into its step the voice starts
        bool reverse = false;
        float dryGate = 1.0f; // how much of the dry signal is heard as it starts

        // Whether the dry signal alone is heard as it starts, the gate open but for rounding.
        bool fromDry() const noexcept { return dryGate > openDryGate; }
    };
    static constexpr float openDryGate = 0.999f;

    SliceVoice (const CaptureRing& ringToRead, const EngineSettings& settingsToFollow, const Shaping& shapingToFollow,
                EventLight& lightToSet) noexcept;

    void prepare (double newSampleRate);
    void reset() noexcept;

    void start (const BlockClock& clock, const Start& where, StepDice& dice) noexcept;
    bool isActive() const noexcept { return plan.active; }

    // Whether the voice is in the last few samples of its last repeat, where a new
    // trigger may take over without cutting off anything still audible.
    bool isFinishing() const noexcept;

    // The end of the current repeat plays on in the tail, so a new voice may start.
    void handOverToTail() noexcept;
    bool hasTail() const noexcept { return tail.isActive(); }

    // Whether the tail or a release is still fading out.
    bool isFading() const noexcept { return tail.isActive() || released.anyPlaying(); }

    // How far the playing voice has come, from 0 to 1; nothing while no voice plays.
    std::optional<double> progress() const noexcept { return plan.progress(); }

    // Lets the voice go, or the voice and its tail: they fade out from where they stand.
    void release() noexcept;
    void releaseWithTail() noexcept;

    // Whether the click scan still keeps what the input records over.
    bool keepsRecordedOver() const noexcept { return clickScan.isActive(); }

    // Called before the input records over a ring position.
    void holdBeforeOverwriting (int position) noexcept { clickScan.holdBeforeOverwriting (ring, position); }

    // Writes the tail, the voice and the released voices into the wet pair.
    void render (float& wetL, float& wetR) noexcept
    {
        tail.render (ring, wetL, wetR);

        if (plan.active)
            renderVoice (wetL, wetR);

        released.render (ring, wetL, wetR);
    }

private:
    // What a trigger lays down for the voice as it starts: how long it plays, how it
    // is cut into repeats and at what pitch, and how far it has come.
    struct Plan
    {
        bool active = false;
        int voiceElapsed = 0;
        int voiceLength = 0;
        int baseRepeatLength = 0;
        int minRepeatLength = 0;
        int repeatCount = 1;
        double pitchRatio = 1.0;
        bool pitchShifted = false;
        bool startedFromDry = true;
        TapeMotion tape;

        int rest() const noexcept { return voiceLength - voiceElapsed; }

        std::optional<double> progress() const noexcept
        {
            if (active && voiceLength > 0)
                return std::clamp ((double) voiceElapsed / voiceLength, 0.0, 1.0);
            return std::nullopt;
        }
    };

    // The repeat playing now: where it reads, and its envelope.
    struct Repeat
    {
        int repeatIndex = -1;
        int repeatLength = 0;
        bool firstPass = false; // the live pass through the slice being recorded
        SliceReader reading;
        bool readsPastSliceEnd = false; // it wraps within its slice at least once
        int repeatFade = 1;
        int snipEnd = 0;
        int attackOrigin = 0;             // the position its fade-in counts from
        std::optional<int> dueScanWindow; // the dip width of a click scan waiting for its first sample

        int left() const noexcept { return repeatLength - reading.pos; }
    };

    // The voice's own slice, and the one before it, which a pitched voice that
    // follows straight on replays in place of its live pass.
    class Slices
    {
    public:
        // A new voice starts at `writeIndex`: the slice before is kept as far as the
        // input has recorded it, and is replayed if `mayReplay` and it is long enough.
        void moveOn (const CaptureRing& ring, int writeIndex, bool mayReplay, int shortestReplay,
                     bool reverse) noexcept;
        void startOwn (const CaptureRing& ring, int writeIndex, int offset, int length) noexcept;
        void forget() noexcept { hasLastSlice = false; }

        bool replays (int repeatIndex) const noexcept { return reuseLastSlice && repeatIndex == 0; }
        // The slice a repeat reads: the live pass plays forwards, the repeats after it
        // the way the trigger chose.
        Slice forRepeat (int repeatIndex, bool firstPass) const noexcept;

    private:
        Slice ownSlice;
        Slice lastSlice;
        bool hasLastSlice = false;
        bool reuseLastSlice = false;
        bool reverseChosen = false;
    };

    // Where the voice reads within its slice, and how loud, for one sample; and
    // how far a tape moves on after it.
    struct SlicePosition
    {
        double x = 0.0;
        float level = 1.0f;
        double tapeStep = 0.0;
    };

    void nextRepeat() noexcept;
    int nextRepeatLength() const noexcept;
    double repeatRate (int length) const noexcept;
    void stop() noexcept;
    void renderVoice (float& wetL, float& wetR) noexcept;
    void startClickScan() noexcept;
    bool inTapeMode() const noexcept { return plan.tape.engaged && ! repeat.firstPass; }
    double tapeSpeed() const noexcept;
    // Every sample a voice plays takes these; as calls they cost more than their work.
    inline SlicePosition slicePosition() const noexcept;
    inline float repeatEnvelope() noexcept;
    void advance (float& wetL, float& wetR, float sL, float sR, const SlicePosition& position) noexcept;

    inline float fadeAcrossVoice() const noexcept;
    inline float applyWrapWindow (float& sL, float& sR, double x) const noexcept;
    bool wrapsItsSlice() const noexcept
    {
        return (repeat.reading.rate > 1.0 || inTapeMode() || repeat.readsPastSliceEnd)
               && repeat.reading.slice.length >= 2;
    }
    int wrapWindowLength() const noexcept { return repeat.reading.slice.wrapWindowFor (shaping.baseFadeLength); }
    ReleasedVoice currentRead (int fadeLength) const noexcept;

    const CaptureRing& ring;
    const EngineSettings& settings;
    const Shaping& shaping;
    EventLight& light;
    double sampleRate = 48000.0;

    TailVoice tail;
    ReleasedVoices released;
    ClickScan clickScan;
    RepeatShaper shaper;

    Slices slices;
    Plan plan;
    Repeat repeat;

    float voiceGain = 0.0f; // the gain of the latest sample, where a release takes over
    // What the latest sample's gain held besides its fades and wrap window (tape
    // speed, fade across the voice, punch, declick dips), which a tail carries on with.
    float shapeGain = 1.0f;
};
