/*
 * Synthesises a drum, bass and melody loop sample by sample into a stereo buffer.
 * synthesiseDemoLoop sizes and clears the buffer for the requested bars, and addBar places each
 * hit of a 16-step bar through a LoopWriter. The LoopWriter adds each generated sound onto what is
 * already there, so overlapping notes mix. Snares and hats draw from one seeded noise generator in
 * a fixed order, so the same arguments give the same samples each time. Finally the whole loop is
 * scaled so that its loudest sample sits at peakLevel.
 */
#include "DemoLoop.h"

#include <array>
#include <cmath>

namespace
{
// Sixteen sixteenth-note steps make one 4/4 bar.
constexpr int stepsPerBar = 16;
constexpr float peakLevel = 0.7f;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr int noiseSeed = 20240601;
// Marks a silent eighth in the melody rows.
constexpr int rest = -1;

// Eighth notes of the melody, one row per bar, repeating every four bars.
constexpr std::array<std::array<int, 8>, 4> melody{ {
    { 69, 72, 74, 76, 74, 72, 69, rest },
    { 72, 74, 76, 79, 76, rest, 74, 72 },
    { 74, 76, 79, 81, 79, 76, 74, rest },
    { 76, 74, 72, 69, 67, 69, rest, rest },
} };
// The bass root for each bar, on the same four-bar cycle as the melody.
constexpr std::array<int, 4> bassRoots{ 45, 41, 43, 40 };

double noteFrequency (int midiNote)
{
    // Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz and note 45 gives 110 Hz.
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

// Writes a sound starting at a sample, one value per sample for both sides,
// scaled per side for its place in the stereo picture.
class LoopWriter
{
public:
    LoopWriter (juce::AudioBuffer<float>& bufferToFill, double rate) : buffer (bufferToFill), sampleRate (rate) {}

    template <typename Sound>
    void add (int start, double seconds, float leftGain, float rightGain, Sound&& sound)
    {
        // Cuts the sound off at the buffer's end; a start at or past the end gives a length of
        // zero or less, and nothing is written.
        const int length = std::min ((int) (seconds * sampleRate), buffer.getNumSamples() - start);
        for (int i = 0; i < length; ++i)
        {
            // The sound is called once per sample, in order, with the time since its own start, so
            // stateful sounds can carry phase or filter memory between calls.
            const float value = sound ((double) i / sampleRate);
            buffer.addSample (0, start + i, value * leftGain);
            buffer.addSample (1, start + i, value * rightGain);
        }
    }

    double getSampleRate() const { return sampleRate; }

private:
    juce::AudioBuffer<float>& buffer;
    double sampleRate;
};

void addKick (LoopWriter& writer, int start, float level)
{
    double phase = 0.0;
    const double dt = 1.0 / writer.getSampleRate();

    writer.add (start, 0.4, level, level,
                [&] (double t)
                {
                    // The pitch falls from 155 Hz toward 45 Hz with a 30 ms time constant; phase
                    // is accumulated because the frequency changes over time.
                    phase += twoPi * (45.0 + 110.0 * std::exp (-t / 0.03)) * dt;
                    return (float) (std::sin (phase) * std::exp (-t / 0.12));
                });
}

void addSnare (LoopWriter& writer, int start, float level, juce::Random& noise)
{
    float previous = 0.0f;

    writer.add (start, 0.25, level, level * 0.9f,
                [&] (double t)
                {
                    const float white = noise.nextFloat() * 2.0f - 1.0f;
                    // Subtracting the previous noise value tilts the noise toward high
                    // frequencies.
                    const float bright = white - previous;
                    previous = white;
                    const double body = std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.04);
                    return (float) (0.45 * bright * std::exp (-t / 0.07) + 0.5 * body);
                });
}

void addHat (LoopWriter& writer, int start, bool open, juce::Random& noise)
{
    float previous = 0.0f;
    const double decay = open ? 0.09 : 0.018;

    // The open hat lasts and decays longer than the closed one, and hats sit slightly to the
    // right.
    writer.add (start, open ? 0.3 : 0.06, 0.14f, 0.2f,
                [&] (double t)
                {
                    const float white = noise.nextFloat() * 2.0f - 1.0f;
                    const float hiss = white - previous;
                    previous = white;
                    return (float) (hiss * std::exp (-t / decay));
                });
}

// A plucked tone from a few harmonics with falling brightness.
void addPluck (LoopWriter& writer, int start, int midiNote, double seconds)
{
    const double frequency = noteFrequency (midiNote);

    writer.add (start, seconds, 0.26f, 0.16f,
                [=] (double t)
                {
                    double sum = 0.0;
                    // Harmonic h has amplitude 1/h and decays with time constant 0.25/h, so the
                    // tone darkens as it rings.
                    for (int harmonic = 1; harmonic <= 6; ++harmonic)
                        sum += std::sin (twoPi * frequency * harmonic * t) / harmonic * std::exp (-t * harmonic / 0.25);

                    // A 3 ms fade-in avoids a click at the onset.
                    return (float) (sum * std::min (1.0, t / 0.003));
                });
}

void addBass (LoopWriter& writer, int start, int midiNote, double seconds)
{
    const double frequency = noteFrequency (midiNote);

    writer.add (start, seconds, 0.32f, 0.32f,
                [=] (double t)
                {
                    // A 5 ms fade-in and a 10 ms fade-out that reaches zero exactly at the note's
                    // length keep back-to-back bass notes from clicking.
                    const double envelope = std::min ({ 1.0, t / 0.005, (seconds - t) / 0.01 });
                    return (float) ((std::sin (twoPi * frequency * t) + 0.3 * std::sin (twoPi * 2.0 * frequency * t))
                                    * envelope);
                });
}

void addBar (LoopWriter& writer, int bar, int barStart, double stepSeconds, juce::Random& noise)
{
    const auto stepStart = [&] (int step)
    { return barStart + (int) std::lround (step * stepSeconds * writer.getSampleRate()); };
    // Every fourth bar gets a fill: an extra kick on step 14 and a soft snare on step 15.
    const bool lastOfFour = bar % 4 == 3;

    for (const int step : { 0, 6, 8 })
        addKick (writer, stepStart (step), 0.8f);
    if (lastOfFour)
        addKick (writer, stepStart (14), 0.6f);

    addSnare (writer, stepStart (4), 0.5f, noise);
    addSnare (writer, stepStart (12), 0.5f, noise);
    if (lastOfFour)
        addSnare (writer, stepStart (15), 0.2f, noise);

    for (int step = 0; step < stepsPerBar; step += 2)
        addHat (writer, stepStart (step), step == 14, noise);

    const int root = bassRoots[(size_t) (bar % 4)];
    for (const int step : { 0, 3, 8, 11 })
        addBass (writer, stepStart (step), root, 2.0 * stepSeconds);
    addBass (writer, stepStart (14), root + 12, stepSeconds);

    const auto& line = melody[(size_t) (bar % 4)];
    for (size_t eighth = 0; eighth < line.size(); ++eighth)
        if (line[eighth] != rest)
            addPluck (writer, stepStart (2 * (int) eighth), line[eighth], 3.0 * stepSeconds);
}
} // namespace

juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, double bpm, int bars)
{
    // One step is a sixteenth note: at 120 bpm, 60 / 120 / 4 = 0.125 s.
    const double stepSeconds = 60.0 / bpm / 4.0;
    // Bar starts come from the exact product, rounded once; at 120 bpm and 48 kHz a bar is 16 ×
    // 0.125 × 48000 = 96000 samples.
    const auto barSamples = [&] (int bar) { return (int) std::lround (bar * stepsPerBar * stepSeconds * sampleRate); };

    juce::AudioBuffer<float> loop (2, barSamples (bars));
    // Cleared because LoopWriter adds into the buffer rather than overwriting it.
    loop.clear();

    LoopWriter writer (loop, sampleRate);
    juce::Random noise (noiseSeed);

    for (int bar = 0; bar < bars; ++bar)
        addBar (writer, bar, barSamples (bar), stepSeconds, noise);

    const float peak = loop.getMagnitude (0, loop.getNumSamples());
    // Normalises to peakLevel; a silent or empty loop, such as zero bars, is left as it is rather
    // than divided by zero.
    if (peak > 0.0f)
        loop.applyGain (peakLevel / peak);

    return loop;
}
