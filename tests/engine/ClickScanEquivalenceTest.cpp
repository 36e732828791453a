#include "EngineRig.h"
#include "engine/CaptureRing.h"
#include "engine/ClickScan.h"
#include "engine/EngineTiming.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

// The click scan works a repeat out bit by bit as it plays, with a peak search over
// block bounds and the samples the input records over kept aside. Here it is checked
// gain for gain against the straightforward scan: the whole repeat, read as the ring
// holds it when the repeat starts.
namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Beats with sharp attacks, hard steps that the scan must find, stretches of
// near-silence it must leave alone, and a right channel that differs from the left.
Stereo beats (int length, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586;
    juce::Random noise (99);
    Stereo audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, 0.5);
        const double inEighth = std::fmod (t, 0.125);
        const double kick = std::sin (twoPi * 55.0 * inBeat) * std::exp (-inBeat / 0.08);
        const double hat = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inEighth / 0.01);
        const double bass = 0.25 * std::sin (twoPi * (70.0 + 40.0 * std::floor (std::fmod (t, 2.0))) * t);
        const double step = std::fmod (t, 0.58) < 0.29 ? 0.3 : -0.3;
        const bool nearSilence = std::fmod (t, 9.0) > 6.5 && std::fmod (t, 9.0) < 7.5;

        const double left = (0.5 * kick + 0.15 * hat + bass + step) * (nearSilence ? 1.0e-7 : 1.0);
        audio.left[(size_t) i] = (float) left;
    }

    for (int i = 0; i < length; ++i)
        audio.right[(size_t) i] =
            0.8f * audio.left[(size_t) std::max (0, i - 17)] + (float) (0.02 * (noise.nextDouble() - 0.5));
    return audio;
}

// Quiet noise with a jump every 300 samples or so, each between 0.05 and 0.09 high,
// so that the jumps straddle the click threshold of 8 % of a peak near 0.85; and
// single-sample spikes between 0.8 and 0.9, on either channel, which set that peak.
// The spikes sit at every other 1/32 note on average, on the note or a sample or two
// either side, where slices begin and end, and their heights vary, so which one the
// repeat reads decides where the threshold lies.
Stereo spikes (int length, double sampleRate, double bpm)
{
    juce::Random random (7);
    Stereo audio{ std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    double level = 0.0;

    for (size_t i = 0; i < (size_t) length; ++i)
    {
        if (random.nextInt (300) == 0)
        {
            const double height = 0.05 + 0.04 * random.nextDouble();
            level += level > 0.0 ? -height : height;
        }

        audio.left[i] = (float) (level + 0.004 * (random.nextDouble() - 0.5));
        audio.right[i] = (float) (0.9 * level + 0.004 * (random.nextDouble() - 0.5));
    }

    const double thirtySecond = 60.0 / bpm / 8.0 * sampleRate;
    for (double note = thirtySecond; note < length - 4; note += thirtySecond)
    {
        if (random.nextBool())
            continue;

        const auto i = (size_t) (std::llround (note) + random.nextInt (4) - 2);
        auto& channel = random.nextBool() ? audio.left[i] : audio.right[i];
        channel = (float) ((random.nextBool() ? 1.0 : -1.0) * (0.8 + 0.1 * random.nextDouble()));
    }
    return audio;
}

// What the straightforward scan found in a repeat.
struct ReferenceScan
{
    bool applies = false; // the repeat has sound in it
    std::vector<float> gains;
    int clicks = 0;
    bool readsAheadOfInput = false; // it reads positions the input records over while it plays
};

ReferenceScan scanInFull (const CaptureRing& ring, const ClickScan::Repeat& repeat, int window, double sampleRate)
{
    ReferenceScan result;
    const int n = repeat.length;
    if (n < 4 || n > ring.length())
        return result;

    std::vector<float> differences ((size_t) n, 0.0f);
    result.gains.assign ((size_t) n, 1.0f);
    float peak = 0.0f;
    float previousL = 0.0f, previousR = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        double x = k * repeat.reader.rate;
        const auto& slice = repeat.reader.slice;
        if (slice.length > 0)
            x = std::fmod (x, (double) slice.length);

        const double position = slice.reversed ? slice.start + slice.length - 1 - x : slice.start + x;
        const auto index = (size_t) std::clamp ((int) ring.wrap (position), 0, ring.length() - 1);
        const float sampleL = ring.leftAt (index);
        const float sampleR = ring.rightAt (index);
        differences[(size_t) k] =
            k == 0 ? 0.0f : std::max (std::abs (sampleL - previousL), std::abs (sampleR - previousR));
        peak = std::max ({ peak, std::abs (sampleL), std::abs (sampleR) });
        previousL = sampleL;
        previousR = sampleR;

        const int aheadOfInput = ((int) index - ring.writePosition() + ring.length()) % ring.length();
        result.readsAheadOfInput |= aheadOfInput < n;
    }

    result.applies = peak >= 1.0e-5f;
    if (! result.applies)
        return result;

    const float quietest = 0.01f * peak;
    const int meanWindow = std::max (8, (int) (sampleRate * 0.003));
    int lastClick = -window;
    float sum = 0.0f;
    int count = 0;
    auto& gains = result.gains;

    for (int k = 1; k < n; ++k)
    {
        const float average = std::max (count > 0 ? sum / (float) count : quietest, quietest);
        const float d = differences[(size_t) k];

        if (d > 6.0f * average && d > 0.08f * peak && k - lastClick >= window)
        {
            const int after = std::min (window, n - k);
            const int before = std::min (window, k);
            for (int j = 0; j < after; ++j)
                gains[(size_t) (k + j)] =
                    std::min (gains[(size_t) (k + j)],
                              (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * ((double) j / after))));
            for (int j = 1; j <= before; ++j)
                gains[(size_t) (k - j)] = std::min (
                    gains[(size_t) (k - j)],
                    (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * ((double) j / (before + 1)))));

            ++result.clicks;
            lastClick = k;
            sum = 0.0f;
            count = 0;
        }
        else
        {
            ++count;
            sum += d;
            if (count > meanWindow)
            {
                sum -= sum / (float) count;
                count = meanWindow;
            }
        }
    }
    return result;
}

enum class Material
{
    beats,
    spikes
};

// Repeats like a voice makes them: slices of a step, read at a steady speed through
// one or more passes, forwards or backwards, some replaying an older slice: one that
// ends where the input records next, or one so old that the input records round the
// ring onto its start while the repeat plays.
struct ScanCase
{
    const char* name;
    Material material;
    double sampleRate;
    double bpm;
    double seconds;
    std::vector<double> stepBeats; // one picked for each repeat
    double slowestRate, fastestRate;
    float reverseChance;
    float replayChance;
    double windowMs;
};

void PrintTo (const ScanCase& c, std::ostream* stream)
{
    *stream << c.name;
}

struct Tally
{
    int clicks = 0;
    int readsAheadOfInput = 0;
};

double between (juce::Random& random, double low, double high)
{
    // The ends themselves, exact octaves and unison among them, come up often.
    const int pick = random.nextInt (4);
    return pick == 0 ? low : (pick == 1 ? high : low + (high - low) * random.nextDouble());
}

class ClickScanEquivalence : public ::testing::TestWithParam<ScanCase>
{
protected:
    // Plays repeats one after another while the input records on, comparing every gain.
    Tally playRepeats (const ScanCase& c)
    {
        const auto length = (int) (c.seconds * c.sampleRate);
        const auto audio =
            c.material == Material::spikes ? spikes (length, c.sampleRate, c.bpm) : beats (length, c.sampleRate);
        ring.prepare (engineTiming::captureLength (c.sampleRate));
        scan.prepare (ring, c.sampleRate);
        const int window = std::max (8, (int) std::lround (c.windowMs * 0.001 * c.sampleRate));

        size_t next = 0;
        const auto record = [&]
        {
            scan.holdBeforeOverwriting (ring, ring.writePosition());
            ring.record (audio.left[next], audio.right[next]);
            ++next;
        };
        while (next < (size_t) ring.length())
            record();

        juce::Random random (11);
        Tally tally;
        const auto longest = (size_t) (2 * ring.longestSlice() + 2);
        while (next + longest < audio.left.size())
        {
            const double step = c.stepBeats[(size_t) random.nextInt ((int) c.stepBeats.size())];
            const int slice = ring.sliceFor (step * 60.0 / c.bpm * c.sampleRate);
            const int repeatLength = std::max (4, (int) (slice * between (random, 0.02, 2.0)));
            const bool replay = random.nextFloat() < c.replayChance;
            const int back = replay ? replayDistance (random, slice, repeatLength, window, c.sampleRate) : slice + 1;
            const double rate = between (random, c.slowestRate, c.fastestRate);
            const ClickScan::Repeat repeat{
                .reader = { .slice = { .start = (ring.writePosition() - back + ring.length()) % ring.length(),
                                       .length = slice,
                                       .reversed = random.nextFloat() < c.reverseChance },
                            .rate = rate },
                .length = repeatLength
            };

            const auto expected = scanInFull (ring, repeat, window, c.sampleRate);
            EXPECT_EQ (scan.start (ring, repeat, window), expected.applies);
            tally.clicks += expected.clicks;
            tally.readsAheadOfInput += expected.readsAheadOfInput ? 1 : 0;

            // A repeat starts between two samples, or in the sample a voice starts in;
            // a voice started part way through a step plays its first repeat from there.
            const bool recordsFirst = random.nextBool();
            const int firstPlayed = random.nextInt (4) == 0 ? random.nextInt (repeat.length) : 0;
            for (int k = firstPlayed; expected.applies && k < repeat.length; ++k)
            {
                if (recordsFirst || k > firstPlayed)
                    record();
                const float gain = scan.gainAt (ring, k);
                if (std::bit_cast<uint32_t> (gain) != std::bit_cast<uint32_t> (expected.gains[(size_t) k]))
                {
                    ADD_FAILURE() << "gain " << gain << " where the full scan has " << expected.gains[(size_t) k]
                                  << " at sample " << k << " of a repeat of " << repeat.length << ", slice " << slice
                                  << ", rate " << repeat.reader.rate
                                  << (repeat.reader.slice.reversed ? ", reversed" : "");
                    return tally;
                }
            }

            for (int gap = random.nextInt (slice / 4 + 1); gap > 0; --gap)
                record();
        }
        return tally;
    }

    // How far before the write position a replayed slice starts. A pitched voice
    // replays the slice before its own, which ends where the input records next or
    // earlier, and the input does not come round to it while the repeat plays; or,
    // after a voice of two thirds of the ring held back by a crossfade, the input
    // reaches the replayed slice's start up to a crossfade and a shortest repeat
    // (16 ms) before the repeat ends, while the scan still has to read it.
    // The two kinds take turns, the input coming round first.
    int replayDistance (juce::Random& random, int slice, int length, int window, double sampleRate)
    {
        const bool olderSlice = olderSliceNext;
        olderSliceNext = ! olderSliceNext;
        if (olderSlice)
            return slice + random.nextInt (std::max (0, std::min (slice, ring.length() - length - slice)) + 1);

        const int lead = (int) (0.016 * sampleRate);
        return std::clamp (ring.length() - length + window + random.nextInt (lead), slice, ring.length() - 1);
    }

    CaptureRing ring;
    ClickScan scan;
    bool olderSliceNext = false;
};
} // namespace

TEST_P (ClickScanEquivalence, GivesTheGainsOfTheFullScan)
{
    const auto& c = GetParam();
    const auto tally = playRepeats (c);

    EXPECT_GT (tally.clicks, 0) << "the repeats never reach a click dip";
    // A forward replay that the input comes round to reads the slice's start at
    // once; a reversed one reaches it only late in a pass, which few repeats do.
    if (c.replayChance > 0.0f && c.reverseChance <= 0.0f)
    {
        EXPECT_GT (tally.readsAheadOfInput, 0) << "no repeat reads what the input records over";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Engine, ClickScanEquivalence,
    ::testing::Values (
        ScanCase{ "LongRepeatsAt40Bpm", Material::beats, 48000.0, 40.0, 38.0, { 4.0 }, 1.0, 1.0, 0.0f, 0.0f, 8.0 },
        ScanCase{ "LongReversedHalfNotes", Material::beats, 44100.0, 50.0, 33.0, { 2.0 }, 1.0, 1.0, 1.0f, 0.0f, 5.75 },
        ScanCase{ "PitchedUpReplays", Material::beats, 48000.0, 45.0, 33.0, { 4.0 }, 2.0, 2.0, 0.0f, 0.5f, 8.0 },
        ScanCase{ "PitchedDownReversed", Material::beats, 96000.0, 60.0, 28.0, { 2.0 }, 0.3, 0.9, 0.5f, 0.5f, 8.0 },
        ScanCase{ "GlideShortSlices", Material::beats, 32000.0, 100.0, 23.0, { 0.5 }, 1.0, 2.0, 0.3f, 0.3f, 8.0 },
        ScanCase{ "PitchedAcrossRateChanges",
                  Material::beats,
                  48000.0,
                  90.0,
                  28.0,
                  { 0.25, 2.0, 0.5, 4.0 },
                  1.3,
                  1.7,
                  0.0f,
                  0.7f,
                  8.0 },
        ScanCase{ "NarrowWindow", Material::beats, 44100.0, 70.0, 28.0, { 2.0 }, 0.5, 1.5, 0.5f, 0.3f, 1.625 },
        ScanCase{ "HighSampleRate", Material::beats, 192000.0, 80.0, 20.0, { 2.0 }, 1.0, 1.0, 0.5f, 0.2f, 8.0 },
        ScanCase{ "SpikesLongRepeats", Material::spikes, 48000.0, 40.0, 33.0, { 4.0 }, 1.0, 1.0, 0.0f, 0.0f, 8.0 },
        ScanCase{ "SpikesOctaveUp", Material::spikes, 48000.0, 60.0, 28.0, { 2.0 }, 2.0, 2.0, 0.0f, 0.3f, 8.0 },
        ScanCase{
            "SpikesFifthUpReversed", Material::spikes, 44100.0, 50.0, 28.0, { 2.0 }, 1.4983, 1.4983, 1.0f, 0.3f, 8.0 },
        ScanCase{ "SpikesPitchedDown", Material::spikes, 96000.0, 70.0, 20.0, { 2.0 }, 0.7, 0.7, 0.5f, 0.3f, 8.0 },
        ScanCase{ "SpikesGlide", Material::spikes, 32000.0, 90.0, 20.0, { 0.5 }, 0.6, 1.0, 0.4f, 0.3f, 8.0 },
        ScanCase{
            "SpikesShortSlicesOctaveUp", Material::spikes, 48000.0, 120.0, 28.0, { 0.25 }, 2.0, 2.0, 0.5f, 0.5f, 8.0 },
        ScanCase{ "SpikesShortSlicesFourthUp",
                  Material::spikes,
                  44100.0,
                  120.0,
                  28.0,
                  { 0.25 },
                  1.3348,
                  1.3348,
                  0.5f,
                  0.5f,
                  8.0 },
        ScanCase{ "SpikesAcrossRateChanges",
                  Material::spikes,
                  48000.0,
                  90.0,
                  28.0,
                  { 0.25, 2.0, 0.5, 4.0 },
                  1.5,
                  1.5,
                  0.0f,
                  0.7f,
                  8.0 }),
    plinket::test::CaseName());

// One or two octaves up over a short even slice, a repeat reads only the even
// positions of the ring, pass after pass. Every block of the ring holds a loud
// sample at an odd position, and some blocks a quieter one at an even position, so
// the peak search tries loud samples the repeat never reads until it gives up with
// the peak between bounds. The scan then reads the repeat on for its peak as it
// plays, and the jumps of the spikes material fall on both sides of the click
// threshold within those bounds.
TEST (ClickScanEquivalence, GivesTheGainsOfTheFullScanWhereThePeakSearchGivesUp)
{
    constexpr double sampleRate = 48000.0;
    constexpr int ringLength = 480000;
    constexpr int window = 384;
    auto audio = spikes (ringLength + 40 * 48000, sampleRate, 90.0);
    juce::Random random (23);
    for (size_t block = 0; block + 1 < audio.left.size() / CaptureRing::blockSize; ++block)
    {
        const size_t first = block * CaptureRing::blockSize;
        audio.left[first + 2 * (size_t) random.nextInt (32) + 1] = 0.7f + 0.2f * random.nextFloat();
        if (random.nextInt (8) == 0)
            audio.right[first + 2 * (size_t) random.nextInt (32)] = 0.3f + 0.4f * random.nextFloat();
    }

    CaptureRing ring;
    ClickScan scan;
    ring.prepare (ringLength);
    scan.prepare (ring, sampleRate);
    size_t next = 0;
    const auto record = [&]
    {
        scan.holdBeforeOverwriting (ring, ring.writePosition());
        ring.record (audio.left[next], audio.right[next]);
        ++next;
    };
    while (next < (size_t) ringLength)
        record();

    for (int repeats = 0; repeats < 24; ++repeats)
    {
        const int slice = 2 * (1000 + random.nextInt (1500));
        const int back = slice + 2 + random.nextInt (4000);
        const int start = (ring.writePosition() - back + ringLength) % ringLength;
        const int repeatLength = slice * (4 + random.nextInt (16));
        const ClickScan::Repeat repeat{
            .reader = { .slice = { .start = start - start % 2, .length = slice, .reversed = false },
                        .rate = random.nextBool() ? 2.0 : 4.0 },
            .length = repeatLength
        };
        ASSERT_LT (next + (size_t) repeat.length, audio.left.size());

        const auto expected = scanInFull (ring, repeat, window, sampleRate);
        ASSERT_TRUE (expected.applies);
        EXPECT_TRUE (scan.start (ring, repeat, window));
        for (int k = 0; k < repeat.length; ++k)
        {
            record();
            const float gain = scan.gainAt (ring, k);
            ASSERT_EQ (std::bit_cast<uint32_t> (gain), std::bit_cast<uint32_t> (expected.gains[(size_t) k]))
                << "gain " << gain << " where the full scan has " << expected.gains[(size_t) k] << " at sample " << k
                << " of a repeat of " << repeat.length << ", slice " << slice << ", rate " << repeat.reader.rate;
        }
    }
}
