#include "SliceVoice.h"

#include "EngineMath.h"

#include <cmath>

namespace
{
constexpr int openEndedRepeatCount = 1000000;

EventKind kindOfVoice (bool tapeStop, bool glideOn, bool pitchShifted, bool reversed) noexcept
{
    if (tapeStop)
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
    tapeStop = false;
    tapeSlowing = false;
    tapePos = 0.0;
    readStart = 0;
}

void SliceVoice::start (const BlockClock& clock, const Start& where, juce::Random& voiceRandom) noexcept
{
    const bool wasBusy = active || tail.isActive();
    const int stepLength = ring.sliceFor (clock.stepSamples);
    const int baseFadeLength = shaping.baseFadeLength;

    const double semitones = semitonesOf (settings.pitch);
    const bool shifted = isShifted (semitones);

    // A pitched voice that follows straight on from another replays the previous
    // slice, pitched, in place of its live pass, so the pitched sound carries on
    // instead of falling back to the unpitched input for a repeat.
    reuseLastSlice =
        (wasBusy || where.dryGate <= 0.999f) && hasLastSlice && shifted && sliceLength >= 2 * baseFadeLength;
    lastSliceStart = sliceStart;
    lastSliceLength = sliceLength;
    reverseChosen = where.reverse;
    hasLastSlice = true;
    voiceReversed = false;

    pitchRatio = std::pow (2.0, semitones / 12.0);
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

    sliceLength = baseRepeatLength;
    minRepeatLength = std::max (2 * baseFadeLength + 2, (int) (sampleRate * 0.008));
    crushPhase = 1.0;

    const int startOffset = where.offset < 0 ? 0 : std::min (where.offset, baseRepeatLength - 1);
    sliceStart = where.writeIndex - startOffset;
    while (sliceStart < 0)
        sliceStart += ring.length();

    voiceElapsed = startOffset;
    repeatIndex = -1;
    active = true;
    firstPass = true;
    tapeStop = false;
    tapeSlowing = false;
    tapePos = 0.0;
    startedFromDry = where.dryGate > 0.999f;

    if (shaping.tapeOn)
    {
        const float a = voiceRandom.nextFloat();
        const float b = voiceRandom.nextFloat();
        tapeStop = a < settings.tape;
        tapeSlowing = b < 0.5f;
    }

    readStart = sliceStart;

    light.kind = kindOfVoice (tapeStop, shaping.glideOn, pitchShifted, reverseChosen);

    nextRepeat();

    // The live pass begins at the offset, so the sample it reads is the one just recorded.
    // Unless it takes over from the dry signal, it fades in from there: a retrigger
    // mid-step crossfades it with the voice it let go of.
    repeatPos = std::min (startOffset, std::max (repeatLength - 1, 0));
    attackOrigin = repeatPos;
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
        voiceReversed = reverseChosen;
        firstPass = false;
    }

    playLength = sliceLength;
    const bool replaysLastSlice = reuseLastSlice && repeatIndex == 0;
    if (replaysLastSlice)
    {
        voiceReversed = reverseChosen;
        playLength = lastSliceLength;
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
    repeatPos = 0;
    attackOrigin = 0;
    rate = repeatRate (length);
    readsPastSliceEnd = (repeatLength - 1) * rate >= playLength;
    readStart = replaysLastSlice ? lastSliceStart : sliceStart;
    tapePos = 0.0;
    repeatFade = std::max (1, std::min (shaping.fadeLength, repeatLength / 2));
    snipEnd = std::max (2 * repeatFade + 1, (int) std::llround (repeatLength * (1.0 - 0.85 * settings.snip)));

    // The scan walks the slice at a steady rate; a tape repeat reads it at a changing
    // speed, so there the scan's dips would miss what the tape plays. Its wraps are
    // closed by the wrap windows instead.
    if (! firstPass && shaping.declickOn && ! inTapeMode())
        clickScan.start (ring,
                         { .length = repeatLength,
                           .rate = rate,
                           .readStart = readStart,
                           .sliceLength = sliceLength,
                           .reversed = voiceReversed },
                         shaping.declickWindow);
    else
        clickScan.stop();

    light.flash = 1.0f;
    punchEnvelope = 1.0f;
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
    active = false;
    clickScan.stop();
    rate = 1.0;
    pitchRatio = 1.0;
    repeatIndex = 0;
    repeatPos = 0;
    repeatLength = 0;
    voiceElapsed = 0;
    voiceLength = 0;
    light.kind = EventKind::none;
    firstPass = false;
    startedFromDry = true;
}

// A tape reads at a changing speed that the tail cannot follow; its end fades from
// where the tape stands at the speed it has.
void SliceVoice::handOverToTail() noexcept
{
    if (inTapeMode())
    {
        released.add (currentRead (repeatLength - repeatPos));
        return;
    }

    tail.takeOver ({ .start = sliceStart,
                     .sliceLength = sliceLength,
                     .reversed = voiceReversed,
                     .rate = rate,
                     .fade = repeatFade,
                     .pos = repeatPos,
                     .end = repeatLength,
                     .level = shapeGain,
                     .wrapWindow = wrapsItsSlice() ? wrapWindowLength() : 0 });
}

void SliceVoice::renderVoice (float& wetL, float& wetR) noexcept
{
    const auto position = slicePosition();
    float sL, sR;
    ring.read (ring.positionInSlice (readStart, playLength, voiceReversed, position.x), sL, sR);

    punchBoost = 1.0f;
    float env = repeatEnvelope() * position.level;
    const float acrossVoice = shaping.fadeOn && ! firstPass ? fadeAcrossVoice() : 1.0f;
    env *= acrossVoice;
    if (shaping.crushOn && ! firstPass)
        crush (sL, sR);
    const float wrapGain = applyWrapWindow (sL, sR, position.x);

    sL *= env;
    sR *= env;
    float declickGain = 1.0f;
    if (clickScan.isActive())
    {
        declickGain = clickScan.gainAt (ring, repeatPos);
        sL *= declickGain;
        sR *= declickGain;
    }
    voiceGain = env * wrapGain * declickGain;
    shapeGain = position.level * acrossVoice * punchBoost * declickGain;

    advance (wetL, wetR, sL, sR);
}

// The tape stop decelerates from full speed to standstill and fades with it; the tape
// start accelerates from standstill and swells. Readers scale it by the pitch ratio.
double SliceVoice::tapeSpeed() const noexcept
{
    const double progress = juce::jlimit (0.0, 1.0, (double) repeatPos / std::max (1, repeatLength - 1));
    return tapeSlowing ? 1.0 - progress : progress;
}

SliceVoice::SlicePosition SliceVoice::slicePosition() noexcept
{
    if (inTapeMode())
    {
        const double speed = tapeSpeed();
        const double x = playLength > 0 ? remainderWithin (tapePos, playLength) : 0.0;
        tapePos += speed * pitchRatio;
        return { x, (float) speed };
    }

    double x = repeatPos * rate;
    if (playLength > 0)
        x = remainderWithin (x, playLength);
    return { x, 1.0f };
}

// A linear fade-in and fade-out of repeatFade samples; with snip the fade-out ends
// at snipEnd and the rest of the repeat is silent.
float SliceVoice::repeatEnvelope() noexcept
{
    // The live pass of a voice that starts from the dry state must not fade in:
    // the listener already hears this very input through the dry gate.
    const auto attack = (float) (firstPass && startedFromDry ? repeatFade : repeatPos - attackOrigin);
    const int end = shaping.snipOn && ! inTapeMode() && ! firstPass ? snipEnd : repeatLength;
    const auto remaining = (float) std::max (0, end - repeatPos - 1);

    if (shaping.punchOn)
        return punchedEnvelope (attack, remaining);

    return juce::jlimit (0.0f, 1.0f, std::min (remaining, attack) / (float) repeatFade);
}

void SliceVoice::advance (float& wetL, float& wetR, float sL, float sR) noexcept
{
    ++voiceElapsed;
    wetL += sL;
    wetR += sR;

    if (++repeatPos >= repeatLength)
        nextRepeat();
}

// Where the voice's next sample reads, at the gain of its latest sample, fading
// out over `fadeLength` while it reads on at its present speed.
ReleasedVoice SliceVoice::currentRead (int fadeLength) const noexcept
{
    double x = 0.0, speed = rate;
    if (inTapeMode())
    {
        speed = tapeSpeed() * pitchRatio;
        x = remainderWithin (tapePos, playLength);
    }
    else
    {
        x = remainderWithin (repeatPos * rate, playLength);
    }

    return { .start = readStart,
             .sliceLength = playLength,
             .reversed = voiceReversed,
             .origin = x,
             .rate = speed,
             .level = voiceGain,
             .pos = 0,
             .length = fadeLength };
}

// The voice fades out over the crossfade length from where it stands.
void SliceVoice::release() noexcept
{
    if (active && playLength > 0 && voiceGain > 0.0f)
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
    const bool repeatAlmostOver = repeatLength - repeatPos <= shaping.baseFadeLength;
    return (lastRepeat || voiceAlmostUsedUp) && repeatAlmostOver;
}
