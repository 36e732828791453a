#include "SliceVoice.h"

#include "EngineMath.h"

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
    hasLastSlice = false;
    tape = {};
    reading.slice.start = 0;
}

void SliceVoice::start (const BlockClock& clock, const Start& where, StepDice& dice) noexcept
{
    const bool wasBusy = active || tail.isActive();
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
    lastSlice = { .start = ownSlice.start,
                  .length = std::min (ownSlice.length, ring.recordedSince (ownSlice.start, where.writeIndex)) };
    reuseLastSlice =
        (wasBusy || ! where.fromDry()) && hasLastSlice && shifted && lastSlice.length >= 2 * baseFadeLength;
    reverseChosen = where.reverse;
    hasLastSlice = true;
    reading.slice.reversed = false;

    pitchRatio = ratioOf (semitones);
    pitchShifted = shifted;
    repeatCount = settings.repeats;

    // Two steps cut into equal repeats, none longer than a step.
    voiceLength = 2 * stepLength;
    baseRepeatLength = std::max (2 * baseFadeLength, std::min (stepLength, voiceLength / repeatCount));

    if (shaping.lengthOrRoll)
    {
        if (settings.length != SliceLength::automatic)
        {
            const long long fixedLength = std::llround (beatsOf (settings.length) * clock.samplesPerBeat);
            voiceLength = fixedLength < baseRepeatLength
                              ? baseRepeatLength
                              : (int) std::min (fixedLength, (long long) (2 * ring.longestSlice()));
        }
        repeatCount = openEndedRepeatCount;
    }

    ownSlice.length = baseRepeatLength;
    minRepeatLength = std::max (2 * baseFadeLength + 2, (int) (sampleRate * 0.008));
    shaper.startVoice();

    const int startOffset = where.offset < 0 ? 0 : std::min (where.offset, baseRepeatLength - 1);
    ownSlice.start = where.writeIndex - startOffset;
    while (ownSlice.start < 0)
        ownSlice.start += ring.length();

    voiceElapsed = startOffset;
    repeatIndex = -1;
    active = true;
    firstPass = true;
    startedFromDry = where.fromDry();
    tape = shaping.tapeOn ? dice.drawTape (settings.tape) : TapeMotion{};

    reading.slice.start = ownSlice.start;

    light.show (kindOfVoice (tape.engaged, shaping.glideOn, pitchShifted, reverseChosen));

    nextRepeat();

    // The live pass begins at the offset, so the sample it reads is the one just recorded.
    // Unless it takes over from the dry signal, it fades in from there: a retrigger
    // mid-step crossfades it with the voice it let go of.
    reading.pos = std::min (startOffset, std::max (repeatLength - 1, 0));
    attackOrigin = reading.pos;
}

void SliceVoice::nextRepeat() noexcept
{
    ++repeatIndex;
    if (! active || repeatIndex >= repeatCount)
    {
        stop();
        return;
    }

    if (firstPass && repeatIndex == 1)
    {
        reading.slice.reversed = reverseChosen;
        firstPass = false;
    }

    reading.slice.length = ownSlice.length;
    const bool replaysLastSlice = reuseLastSlice && repeatIndex == 0;
    if (replaysLastSlice)
    {
        reading.slice.reversed = reverseChosen;
        reading.slice.length = lastSlice.length;
        firstPass = false;
    }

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

    repeatLength = length;
    reading.pos = 0;
    attackOrigin = 0;
    reading.rate = repeatRate (length);
    readsPastSliceEnd = (repeatLength - 1) * reading.rate >= reading.slice.length;
    reading.slice.start = replaysLastSlice ? lastSlice.start : ownSlice.start;
    tape.travelled = 0.0;
    repeatFade = std::max (1, std::min (shaping.fadeLength, repeatLength / 2));

    // Whether a repeat is snipped is decided as it starts: a snip let go of
    // mid-repeat would unmute the silent rest of it at once.
    const bool snipped = shaping.snipOn && ! inTapeMode() && ! firstPass;
    snipEnd = snipped ? std::max (2 * repeatFade + 1, (int) std::llround (repeatLength * (1.0 - 0.85 * settings.snip)))
                      : repeatLength;

    // The scan walks the slice at a steady rate; a tape repeat reads it at a changing
    // speed, so there the scan's dips would miss what the tape plays. Its wraps are
    // closed by the wrap windows instead.
    clickScan.stop();
    dueScanWindow.reset();
    if (! firstPass && shaping.declickOn && ! inTapeMode())
        dueScanWindow = shaping.declickWindow;

    light.relight();
    shaper.startRepeat (repeatFade, shaping);
}

int SliceVoice::nextRepeatLength() const noexcept
{
    const int voiceRest = voiceLength - voiceElapsed;
    if (inTapeMode())
        return voiceRest;

    long long length = baseRepeatLength;

    if (shaping.rollOn && repeatIndex > 0)
    {
        const double base = baseRepeatLength;
        double progress = juce::jlimit (0.0, 1.0, (voiceElapsed - base) / std::max (1.0, voiceLength - base));
        if (settings.roll <= 0.0f)
            progress = 1.0 - progress;
        length = std::max ((long long) minRepeatLength,
                           std::llround (std::pow (2.0, -3.0 * std::abs (settings.roll) * progress) * base));
    }

    // A remainder too short to be a repeat of its own is absorbed into this one.
    if (shaping.lengthOrRoll && voiceRest - length < minRepeatLength)
        length = voiceRest;

    if (settings.pattern == TriggerPattern::accel && repeatCount > 1)
    {
        const int halvings = std::min (2, (repeatIndex * 3) / repeatCount);
        length = std::llround ((double) length / std::pow (2.0, halvings));
    }

    return (int) std::min (length, (long long) voiceRest);
}

double SliceVoice::repeatRate (int length) const noexcept
{
    if (firstPass)
        return 1.0;

    if (! shaping.glideOn || repeatCount <= 1)
        return pitchRatio;

    const double progress = shaping.lengthOrRoll
                                ? juce::jlimit (0.0, 1.0, (double) voiceElapsed / std::max (1, voiceLength - length))
                                : (double) repeatIndex / (repeatCount - 1);
    return std::pow (2.0, settings.glide * progress) * pitchRatio;
}

void SliceVoice::stop() noexcept
{
    // A scan left running would go on holding what the input records over until the
    // next voice, for nothing.
    clickScan.stop();
    active = false;
    reading.rate = 1.0;
    pitchRatio = 1.0;
    repeatIndex = 0;
    reading.pos = 0;
    repeatLength = 0;
    voiceElapsed = 0;
    voiceLength = 0;
    light.show (EventKind::none);
    firstPass = false;
    startedFromDry = true;
}

// A tape reads at a changing speed that the tail cannot follow; its end fades from
// where the tape stands at the speed it has.
void SliceVoice::handOverToTail() noexcept
{
    if (inTapeMode())
    {
        released.add (currentRead (repeatLength - reading.pos));
        return;
    }

    // The tail reads on where the repeat reads, a reused slice too, and ends where
    // the repeat's envelope ends: a snipped repeat is silent past its snip.
    tail.takeOver ({ .reader = reading,
                     .fade = repeatFade,
                     .end = snipEnd,
                     .level = shapeGain,
                     .wrapWindow = wrapsItsSlice() ? wrapWindowLength() : 0 });
}

void SliceVoice::renderVoice (float& wetL, float& wetR) noexcept
{
    const auto position = slicePosition();
    float sL, sR;
    reading.slice.read (ring, position.x, sL, sR);

    float env = repeatEnvelope() * position.level;
    const float acrossVoice = shaping.fadeOn() && ! firstPass ? fadeAcrossVoice() : 1.0f;
    env *= acrossVoice;
    if (shaping.crushOn && ! firstPass)
        shaper.crush (sL, sR, shaping);
    else
        shaper.passUncrushed();
    const float wrapGain = applyWrapWindow (sL, sR, position.x);

    sL *= env;
    sR *= env;
    if (dueScanWindow)
        startClickScan();
    float declickGain = 1.0f;
    if (clickScan.isActive())
    {
        declickGain = clickScan.gainAt (ring, reading.pos);
        sL *= declickGain;
        sR *= declickGain;
    }
    voiceGain = env * wrapGain * declickGain;
    shapeGain = position.level * acrossVoice * shaper.latestBoost() * declickGain;

    advance (wetL, wetR, sL, sR);
}

// The scan reads the slice the repeat plays, a replayed one included, as the voice
// reads it. Between setting up a repeat and playing its first sample the input
// records one more sample, unless a step boundary started the voice; a replayed
// slice that a retrigger cut short ends on that very sample. So the scan starts as
// the first sample plays.
void SliceVoice::startClickScan() noexcept
{
    clickScan.start (ring, { .length = repeatLength, .rate = reading.rate, .slice = reading.slice }, *dueScanWindow);
    dueScanWindow.reset();
}

// The tape stop decelerates from full speed to standstill and fades with it; the tape
// start accelerates from standstill and swells. Readers scale it by the pitch ratio.
double SliceVoice::tapeSpeed() const noexcept
{
    const double progress = juce::jlimit (0.0, 1.0, (double) reading.pos / std::max (1, repeatLength - 1));
    return tape.speedAt (progress);
}

SliceVoice::SlicePosition SliceVoice::slicePosition() noexcept
{
    if (inTapeMode())
    {
        const double speed = tapeSpeed();
        const double x = reading.slice.length > 0 ? remainderWithin (tape.travelled, reading.slice.length) : 0.0;
        tape.travelled += speed * pitchRatio;
        return { x, (float) speed };
    }

    return { reading.position(), 1.0f };
}

// A linear fade-in and fade-out of repeatFade samples; a snipped repeat's fade-out
// ends at snipEnd and the rest of the repeat is silent.
float SliceVoice::repeatEnvelope() noexcept
{
    // The live pass of a voice that starts from the dry state must not fade in:
    // the listener already hears this very input through the dry gate.
    const auto attack = (float) (firstPass && startedFromDry ? repeatFade : reading.pos - attackOrigin);
    const auto remaining = (float) std::max (0, snipEnd - reading.pos - 1);
    return shaper.envelope (attack, remaining, repeatFade, shaping);
}

void SliceVoice::advance (float& wetL, float& wetR, float sL, float sR) noexcept
{
    ++voiceElapsed;
    wetL += sL;
    wetR += sR;

    if (++reading.pos >= repeatLength)
        nextRepeat();
}

// Where the voice's next sample reads, at the gain of its latest sample, fading
// out over `fadeLength` while it reads on at its present speed.
ReleasedVoice SliceVoice::currentRead (int fadeLength) const noexcept
{
    SliceReader from{ .slice = reading.slice, .origin = reading.position(), .rate = reading.rate };
    if (inTapeMode())
    {
        from.rate = tapeSpeed() * pitchRatio;
        from.origin = remainderWithin (tape.travelled, reading.slice.length);
    }

    return { .reader = from, .level = voiceGain, .length = fadeLength };
}

// The voice fades out over the crossfade length from where it stands.
void SliceVoice::release() noexcept
{
    if (active && reading.slice.length > 0 && voiceGain > 0.0f)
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
    const bool lastRepeat = repeatIndex >= repeatCount - 1;
    const bool voiceAlmostUsedUp = shaping.lengthOrRoll && voiceLength - voiceElapsed <= shaping.baseFadeLength;
    const bool repeatAlmostOver = repeatLength - reading.pos <= shaping.baseFadeLength;
    return (lastRepeat || voiceAlmostUsedUp) && repeatAlmostOver;
}

// Positive fade swells the repeats towards full level over the voice; negative fade
// lets them die away.
float SliceVoice::fadeAcrossVoice() const noexcept
{
    if (voiceLength <= 0)
        return 1.0f;

    const float fade = shaping.amounts.fadeAmount();
    const float progress = juce::jlimit (0.0f, 1.0f, (float) voiceElapsed / (float) voiceLength);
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

    const bool wrapped = inTapeMode() ? tape.travelled >= reading.slice.length : reading.hasWrapped();
    const float gain = reading.slice.wrapGain (x, wrapped, wrapWindowLength());
    sL *= gain;
    sR *= gain;
    return gain;
}
