#include "SliceVoice.h"

#include "EngineMath.h"
#include "EngineTiming.h"

#include <cmath>

namespace
{
constexpr int openEndedRepeatCount = 1000000;

EventKind kindOfVoice (bool tape, bool glideOn, bool pitchShifted, bool reversed) noexcept
{
    if (tape)
        return EventKind::tape;
    if (glideOn)
        return EventKind::glideRepeat;
    if (pitchShifted)
        return EventKind::pitchedRepeat;
    if (reversed)
        return EventKind::reversedRepeat;
    return EventKind::repeat;
}
} // namespace

SliceVoice::SliceVoice (const CaptureRing& ringToRead, const EngineSettings& settingsToFollow,
                        const Shaping& shapingToFollow, EventLight& lightToSet) noexcept :
    ring (ringToRead),
    settings (settingsToFollow),
    shaping (shapingToFollow),
    light (lightToSet)
{
}

void SliceVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    clickScan.prepare (ring, sampleRate);
}

void SliceVoice::reset() noexcept
{
    stop();
    tail.stop();
    released.clear();
    slices.forget();
}

void SliceVoice::Slices::moveOn (const CaptureRing& ring, int writeIndex, bool mayReplay, int shortestReplay,
                                 bool reverse) noexcept
{
    lastSlice = { .start = ownSlice.start,
                  .length = std::min (ownSlice.length, ring.recordedSince (ownSlice.start, writeIndex)) };
    reuseLastSlice = mayReplay && hasLastSlice && lastSlice.length >= shortestReplay;
    reverseChosen = reverse;
    hasLastSlice = true;
}

// The slice ends at the ring position just recorded, `offset` samples in.
void SliceVoice::Slices::startOwn (const CaptureRing& ring, int writeIndex, int offset, int length) noexcept
{
    ownSlice.length = length;
    ownSlice.start = writeIndex - offset;
    while (ownSlice.start < 0)
        ownSlice.start += ring.length();
}

Slice SliceVoice::Slices::forRepeat (int repeatIndex, bool firstPass) const noexcept
{
    Slice slice = replays (repeatIndex) ? lastSlice : ownSlice;
    slice.reversed = ! firstPass && reverseChosen;
    return slice;
}

void SliceVoice::start (const BlockClock& clock, const Start& where, StepDice& dice) noexcept
{
    const bool wasBusy = plan.active || tail.isActive();
    const int stepLength = ring.sliceFor (clock.stepSamples);
    const int baseFadeLength = shaping.baseFadeLength;

    const double semitones = semitonesOf (settings.pitch);
    const bool shifted = isShifted (semitones);

    // A pitched voice that follows straight on from another replays the previous
    // slice, pitched, in place of its live pass, so the pitched sound carries on
    // instead of falling back to the unpitched input for a repeat. Only as much of
    // it as the input has recorded: a voice let go soon after it started leaves a
    // slice the input has not finished, and reading on past the write position
    // would play what was recorded ten seconds before.
    slices.moveOn (ring, where.writeIndex, (wasBusy || ! where.fromDry()) && shifted, 2 * baseFadeLength,
                   where.reverse);

    plan.pitchRatio = ratioOf (semitones);
    plan.pitchShifted = shifted;
    plan.repeatCount = settings.repeats;

    // Two steps cut into equal repeats, none longer than a step.
    plan.voiceLength = 2 * stepLength;
    plan.baseRepeatLength = std::max (2 * baseFadeLength, std::min (stepLength, plan.voiceLength / plan.repeatCount));

    if (shaping.lengthOrRoll)
    {
        if (settings.length != SliceLength::automatic)
        {
            const long long fixedLength = std::llround (beatsOf (settings.length) * clock.samplesPerBeat);
            plan.voiceLength = fixedLength < plan.baseRepeatLength
                                   ? plan.baseRepeatLength
                                   : (int) std::min (fixedLength, (long long) (2 * ring.longestSlice()));
        }
        plan.repeatCount = openEndedRepeatCount;
    }

    plan.minRepeatLength = std::max (2 * baseFadeLength + 2, (int) (sampleRate * engineTiming::shortestRepeatSeconds));
    shaper.startVoice();

    const int startOffset = where.offset < 0 ? 0 : std::min (where.offset, plan.baseRepeatLength - 1);
    slices.startOwn (ring, where.writeIndex, startOffset, plan.baseRepeatLength);

    plan.voiceElapsed = startOffset;
    plan.active = true;
    plan.startedFromDry = where.fromDry();
    plan.tape = shaping.tapeOn ? dice.drawTape (settings.tape) : TapeMotion{};
    repeat.repeatIndex = -1;
    repeat.firstPass = true;

    light.show (kindOfVoice (plan.tape.engaged, shaping.glideOn, plan.pitchShifted, where.reverse));

    nextRepeat();

    // The live pass begins at the offset, so the sample it reads is the one just recorded.
    // Unless it takes over from the dry signal, it fades in from there: a retrigger
    // mid-step crossfades it with the voice it let go of.
    repeat.reading.pos = std::min (startOffset, std::max (repeat.repeatLength - 1, 0));
    repeat.attackOrigin = repeat.reading.pos;
}

void SliceVoice::nextRepeat() noexcept
{
    const int repeatIndex = repeat.repeatIndex + 1;
    repeat.repeatIndex = repeatIndex;
    if (! plan.active || repeatIndex >= plan.repeatCount)
    {
        stop();
        return;
    }

    const bool replaysLastSlice = slices.replays (repeatIndex);
    if (repeatIndex == 1 || replaysLastSlice)
        repeat.firstPass = false;

    // A tape stop or start takes one repeat after the live pass, then the voice is done.
    if (inTapeMode() && repeatIndex > 1)
    {
        stop();
        return;
    }

    const int length = nextRepeatLength();
    if (length < 2 * shaping.baseFadeLength)
    {
        stop();
        return;
    }

    const Slice slice = slices.forRepeat (repeatIndex, repeat.firstPass);
    repeat.repeatLength = length;
    repeat.attackOrigin = 0;
    // A tape reads at a speed that changes sample by sample.
    repeat.reading = inTapeMode() ? SliceReader::atChangingSpeed (slice)
                                  : SliceReader{ .slice = slice, .rate = repeatRate (length) };
    repeat.readsPastSliceEnd = repeat.reading.afterPlaying (length - 1).hasWrapped();
    repeat.repeatFade = std::max (1, std::min (shaping.fadeLength, length / 2));

    // Whether a repeat is snipped is decided as it starts: a snip let go of
    // mid-repeat would unmute the silent rest of it at once.
    const bool snipped = shaping.snipOn && ! inTapeMode() && ! repeat.firstPass;
    repeat.snipEnd =
        snipped ? std::max (2 * repeat.repeatFade + 1, (int) std::llround (length * (1.0 - 0.85 * settings.snip)))
                : length;

    // The scan walks the slice at a steady rate; a tape repeat reads it at a changing
    // speed, so there the scan's dips would miss what the tape plays. Its wraps are
    // closed by the wrap windows instead.
    clickScan.stop();
    repeat.dueScanWindow.reset();
    if (! repeat.firstPass && shaping.declickOn && ! inTapeMode())
        repeat.dueScanWindow = shaping.declickWindow;

    light.relight();
    shaper.startRepeat (repeat.repeatFade, shaping);
}

int SliceVoice::nextRepeatLength() const noexcept
{
    const int voiceRest = plan.rest();
    if (inTapeMode())
        return voiceRest;

    const int repeatIndex = repeat.repeatIndex;
    long long length = plan.baseRepeatLength;

    if (shaping.rollOn && repeatIndex > 0)
    {
        const double base = plan.baseRepeatLength;
        double progress = juce::jlimit (0.0, 1.0, (plan.voiceElapsed - base) / std::max (1.0, plan.voiceLength - base));
        if (settings.roll <= 0.0f)
            progress = 1.0 - progress;
        length = std::max ((long long) plan.minRepeatLength,
                           std::llround (std::pow (2.0, -3.0 * std::abs (settings.roll) * progress) * base));
    }

    // A remainder too short to be a repeat of its own is absorbed into this one.
    if (shaping.lengthOrRoll && voiceRest - length < plan.minRepeatLength)
        length = voiceRest;

    if (settings.pattern == TriggerPattern::accel && plan.repeatCount > 1)
    {
        const int halvings = std::min (2, (repeatIndex * 3) / plan.repeatCount);
        length = std::llround ((double) length / std::pow (2.0, halvings));
    }

    return (int) std::min (length, (long long) voiceRest);
}

double SliceVoice::repeatRate (int length) const noexcept
{
    if (repeat.firstPass)
        return 1.0;

    if (! shaping.glideOn || plan.repeatCount <= 1)
        return plan.pitchRatio;

    const double progress =
        shaping.lengthOrRoll
            ? juce::jlimit (0.0, 1.0, (double) plan.voiceElapsed / std::max (1, plan.voiceLength - length))
            : (double) repeat.repeatIndex / (plan.repeatCount - 1);
    return glidedRate (plan.pitchRatio, settings.glide, progress);
}

// The slices stay: the next voice may replay this one's.
void SliceVoice::stop() noexcept
{
    // A scan left running would go on holding what the input records over until the
    // next voice, for nothing.
    clickScan.stop();
    plan = {};
    repeat = {};
    light.show (EventKind::none);
}

// A tape reads at a changing speed that the tail cannot follow; its end fades from
// where the tape stands at the speed it has.
void SliceVoice::handOverToTail() noexcept
{
    if (inTapeMode())
    {
        released.add (currentRead (repeat.left()));
        return;
    }

    // The tail reads on where the repeat reads, a reused slice too, and ends where
    // the repeat's envelope ends: a snipped repeat is silent past its snip.
    tail.takeOver ({ .reader = repeat.reading,
                     .fade = repeat.repeatFade,
                     .end = repeat.snipEnd,
                     .level = shapeGain,
                     .wrapWindow = wrapsItsSlice() ? wrapWindowLength() : 0 });
}

void SliceVoice::renderVoice (float& wetL, float& wetR) noexcept
{
    const auto position = slicePosition();
    float sL, sR;
    repeat.reading.slice.read (ring, position.x, sL, sR);

    float env = repeatEnvelope() * position.level;
    const float acrossVoice = shaping.fadeOn() && ! repeat.firstPass ? fadeAcrossVoice() : 1.0f;
    env *= acrossVoice;
    if (shaping.crushOn && ! repeat.firstPass)
        shaper.crush (sL, sR, shaping);
    else
        shaper.passUncrushed();
    const float wrapGain = applyWrapWindow (sL, sR, position.x);

    sL *= env;
    sR *= env;
    if (repeat.dueScanWindow)
        startClickScan();
    float declickGain = 1.0f;
    if (clickScan.isActive())
    {
        declickGain = clickScan.gainAt (ring, repeat.reading.pos);
        sL *= declickGain;
        sR *= declickGain;
    }
    voiceGain = env * wrapGain * declickGain;
    shapeGain = position.level * acrossVoice * shaper.latestBoost() * declickGain;

    advance (wetL, wetR, sL, sR, position);
}

// The scan reads the slice the repeat plays, a replayed one included, as the voice
// reads it. Between setting up a repeat and playing its first sample the input
// records one more sample, unless a step boundary started the voice; a replayed
// slice that a retrigger cut short ends on that very sample. So the scan starts as
// the first sample plays.
void SliceVoice::startClickScan() noexcept
{
    clickScan.start (ring, { .reader = repeat.reading.afterPlaying (0), .length = repeat.repeatLength },
                     *repeat.dueScanWindow);
    repeat.dueScanWindow.reset();
}

// The tape stop decelerates from full speed to standstill and fades with it; the tape
// start accelerates from standstill and swells. Readers scale it by the pitch ratio.
double SliceVoice::tapeSpeed() const noexcept
{
    const double progress =
        juce::jlimit (0.0, 1.0, (double) repeat.reading.pos / std::max (1, repeat.repeatLength - 1));
    return plan.tape.speedAt (progress);
}

SliceVoice::SlicePosition SliceVoice::slicePosition() const noexcept
{
    if (inTapeMode())
    {
        const double speed = tapeSpeed();
        return { repeat.reading.position(), (float) speed, speed * plan.pitchRatio };
    }

    return { repeat.reading.position(), 1.0f };
}

// A linear fade-in and fade-out of repeatFade samples; a snipped repeat's fade-out
// ends at snipEnd and the rest of the repeat is silent.
float SliceVoice::repeatEnvelope() noexcept
{
    // The live pass of a voice that starts from the dry state must not fade in:
    // the listener already hears this very input through the dry gate.
    const int pos = repeat.reading.pos;
    const auto attack =
        (float) (repeat.firstPass && plan.startedFromDry ? repeat.repeatFade : pos - repeat.attackOrigin);
    const auto remaining = (float) std::max (0, repeat.snipEnd - pos - 1);
    return shaper.envelope (attack, remaining, repeat.repeatFade, shaping);
}

void SliceVoice::advance (float& wetL, float& wetR, float sL, float sR, const SlicePosition& position) noexcept
{
    ++plan.voiceElapsed;
    wetL += sL;
    wetR += sR;

    if (inTapeMode())
        repeat.reading.advance (position.tapeStep);
    else
        repeat.reading.advance();
    if (repeat.left() <= 0)
        nextRepeat();
}

// Where the voice's next sample reads, at the gain of its latest sample, fading
// out over `fadeLength` while it reads on at its present speed.
ReleasedVoice SliceVoice::currentRead (int fadeLength) const noexcept
{
    const double speed = inTapeMode() ? tapeSpeed() * plan.pitchRatio : repeat.reading.rate;
    return { .reader = repeat.reading.onwardAt (speed), .level = voiceGain, .length = fadeLength };
}

// The voice fades out over the crossfade length from where it stands.
void SliceVoice::release() noexcept
{
    if (plan.active && repeat.reading.slice.length > 0 && voiceGain > 0.0f)
        released.add (currentRead (shaping.fadeLength));

    stop();
}

void SliceVoice::releaseWithTail() noexcept
{
    tail.releaseInto (released, shaping.fadeLength);
    release();
}

bool SliceVoice::isFinishing() const noexcept
{
    const bool lastRepeat = repeat.repeatIndex >= plan.repeatCount - 1;
    const bool voiceAlmostUsedUp = shaping.lengthOrRoll && plan.rest() <= shaping.baseFadeLength;
    const bool repeatAlmostOver = repeat.left() <= shaping.baseFadeLength;
    return (lastRepeat || voiceAlmostUsedUp) && repeatAlmostOver;
}

// Positive fade swells the repeats towards full level over the voice; negative fade
// lets them die away.
float SliceVoice::fadeAcrossVoice() const noexcept
{
    if (plan.voiceLength <= 0)
        return 1.0f;

    const float fade = shaping.amounts.fadeAmount();
    const float progress = juce::jlimit (0.0f, 1.0f, (float) plan.voiceElapsed / (float) plan.voiceLength);
    const float depth = std::abs (fade);
    const float shape = fade < 0.0f ? (1.0f - progress) * (1.0f - progress) : progress * progress;
    return shape * depth + (1.0f - depth);
}

// A repeat that reads past its slice's end wraps inside the slice: faster than real
// time, as a tape, or a repeat longer than its slice (a remainder added to the last
// one, a shorter slice replayed). These windows close the slice end and reopen its
// start after each wrap, so the jump is not heard.
float SliceVoice::applyWrapWindow (float& sL, float& sR, double x) const noexcept
{
    if (! wrapsItsSlice())
        return 1.0f;

    const float gain = repeat.reading.slice.wrapGain (x, repeat.reading.hasWrapped(), wrapWindowLength());
    sL *= gain;
    sR *= gain;
    return gain;
}
