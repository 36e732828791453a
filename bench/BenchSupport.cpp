/*
 * Builds what the benchmarks share: a synthetic drum-and-bass loop, the list of scenarios that put
 * the processor into a setting to measure, a test that reads a trigger from two flash levels, and
 * a feeder that plays the loop through a processor. A scenario's apply sets parameters before a
 * BlockFeeder is built around the processor. The feeder's constructor installs its fake play head
 * and prepares the processor. Each processNextBlock then copies the next stretch of the loop into
 * the buffer, processes it and advances the transport by one block. The loop wraps, so any number
 * of blocks can be fed.
 */
#include "BenchSupport.h"

#include "engine/EngineTiming.h"
#include "presets/FactoryPresetBank.h"
#include "support/PresetParameters.h"

#include <cmath>

namespace plinket::bench
{
std::vector<float> makeMusicalLoop (int numSamples, double rate)
{
    // Half a second per beat; at 48000 Hz that is 24000 samples, and an eighth is 12000.
    const double beatSamples = rate * 0.5;
    constexpr double twoPi = 6.283185307179586;
    const double bassNotes[]{ 55.0, 55.0, 65.41, 73.42 };
    // A fixed seed gives the same hat noise on every call, so every feeder and every run gets
    // identical input.
    juce::Random noise (7);
    std::vector<float> loop ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // The kick envelope restarts on every beat and the hat on every eighth. At 48 kHz, sample
        // 30000 gives inBeat 6000, inEighth 6000 and beat 1, so the bass plays bassNotes[1].
        const double inBeat = std::fmod ((double) i, beatSamples);
        const double inEighth = std::fmod ((double) i, beatSamples * 0.5);
        const auto beat = (int) ((double) i / beatSamples);

        // A 50 Hz sine with an exponential decay of time constant 0.08 s; the hat below decays
        // with 0.01 s.
        const double kick = std::sin (twoPi * 50.0 * inBeat / rate) * std::exp (-inBeat / (0.08 * rate));
        const double hat = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inEighth / (0.01 * rate));
        // The bass phase comes from the absolute sample index, while its note changes each beat
        // through beat % 4.
        const double bass = 0.3 * std::sin (twoPi * bassNotes[beat % 4] * (double) i / rate);

        loop[(size_t) i] = (float) (0.5 * kick + 0.15 * hat + bass);
    }
    return loop;
}

namespace
{
// Every preset parameter is first put back to its default, so a parameter the preset leaves out
// does not keep a value set earlier. Keys with no parameter in the processor's state are skipped.
void applyFactoryPreset (PlinketAudioProcessor& processor, const FactoryPreset& preset)
{
    for (const auto key : plinket::test::presetParameterKeys())
        if (auto* parameter = processor.getParameterState().getParameter (parameterID (key)))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (const auto& setting : preset.settings)
        setParameter (processor, setting.parameter, setting.value);
}
} // namespace

std::vector<Scenario> scenarios()
{
    std::vector<Scenario> all;
    all.push_back ({ "idle", [] (PlinketAudioProcessor& p) { setParameter (p, ParameterKey::amount, 0.0f); } });

    // One scenario per factory preset. The lambda holds a reference to the bank's entry, so it is
    // valid only while that entry is.
    for (const auto& preset : getFactoryPresetBank())
        all.push_back ({ juce::String ("preset ") + preset.name,
                         [&preset] (PlinketAudioProcessor& p) { applyFactoryPreset (p, preset); } });

    all.push_back ({ "step effects with filter", [] (PlinketAudioProcessor& p)
                     {
                         setParameter (p, ParameterKey::repeatOn, 0.0f);
                         setParameter (p, ParameterKey::filter, 0.8f);
                         setParameter (p, ParameterKey::reverse, 0.5f);
                         setParameter (p, ParameterKey::pitch, 1.0f);
                         setParameter (p, ParameterKey::tape, 0.5f);
                     } });

    all.push_back ({ "worst case", [] (PlinketAudioProcessor& p)
                     {
                         setParameter (p, ParameterKey::amount, 1.0f);
                         setParameter (p, ParameterKey::declickPunch, 0.0f);
                         setParameter (p, ParameterKey::crush, 0.7f);
                         setParameter (p, ParameterKey::filter, -0.8f);
                         setParameter (p, ParameterKey::pitch, 1.0f);
                         setParameter (p, ParameterKey::glide, 1.0f);
                         setParameter (p, ParameterKey::repeats, 16.0f);
                     } });

    // Long repeats with declick on: every repeat is scanned for clicks, and at slow
    // tempos a repeat reaches a third of the ring. Pitch, reverse and tape change how
    // the scan walks the slice.
    const auto longDeclickedRepeats = [] (PlinketAudioProcessor& p, float rate, float repeats)
    {
        // Shared settings; callers then add pitch, reverse or tape, which this helper does not
        // touch.
        setParameter (p, ParameterKey::amount, 1.0f);
        setParameter (p, ParameterKey::declickPunch, 0.0f);
        setParameter (p, ParameterKey::rate, rate);
        setParameter (p, ParameterKey::repeats, repeats);
        setParameter (p, ParameterKey::length, 5.0f);
    };
    // [=] copies the helper into each scenario, so the std::function still works after this
    // function's local is gone.
    all.push_back (
        { "long declicked repeats", [=] (PlinketAudioProcessor& p) { longDeclickedRepeats (p, 5.0f, 1.0f); } });
    all.push_back ({ "long declicked repeats, pitched up", [=] (PlinketAudioProcessor& p)
                     {
                         longDeclickedRepeats (p, 5.0f, 1.0f);
                         setParameter (p, ParameterKey::pitch, 1.0f);
                     } });
    all.push_back ({ "long declicked repeats, reversed and pitched down", [=] (PlinketAudioProcessor& p)
                     {
                         longDeclickedRepeats (p, 4.0f, 2.0f);
                         setParameter (p, ParameterKey::reverse, 1.0f);
                         setParameter (p, ParameterKey::pitch, 0.25f);
                     } });
    all.push_back ({ "long declicked tape repeats", [=] (PlinketAudioProcessor& p)
                     {
                         longDeclickedRepeats (p, 5.0f, 4.0f);
                         setParameter (p, ParameterKey::tape, 1.0f);
                         setParameter (p, ParameterKey::pitch, 0.7f);
                     } });
    // Tape repeats last the rest of a long voice while reading a short slice, so the
    // scan passes through the slice hundreds of times.
    all.push_back ({ "long declicked tape repeats over short slices", [=] (PlinketAudioProcessor& p)
                     {
                         longDeclickedRepeats (p, 3.0f, 16.0f);
                         setParameter (p, ParameterKey::tape, 1.0f);
                         setParameter (p, ParameterKey::pitch, 1.0f);
                     } });
    // A pitched voice that starts while another plays replays the previous slice,
    // scanned with the new slice's length. Switching from 1/16 to 1/1 on a bar line
    // makes that the longest slice, reaching past the write position into samples
    // the input is about to record over.
    all.push_back ({ "long declicked pitched repeats switched from 1/16 to 1/1",
                     [=] (PlinketAudioProcessor& p)
                     {
                         longDeclickedRepeats (p, 2.0f, 1.0f);
                         setParameter (p, ParameterKey::length, 0.0f);
                         setParameter (p, ParameterKey::pitch, 0.85f);
                     },
                     [] (PlinketAudioProcessor& p, double seconds)
                     {
                         const float sixteenth = 2.0f, whole = 5.0f;
                         // Twelve-second cycle: from 6.0 s up to 6.5 s the rate is the whole value
                         // 5, otherwise the sixteenth value 2. For example, 18.2 s gives inCycle
                         // 6.2 (whole), and 18.5 s gives 6.5 (sixteenth).
                         const double inCycle = std::fmod (seconds, 12.0);
                         setParameter (p, ParameterKey::rate, inCycle >= 6.0 && inCycle < 6.5 ? whole : sixteenth);
                     } });
    return all;
}

// Without a trigger the flash decays by the same factor every block; a flash that
// decayed less was set back to 1 inside the block.
bool triggeredInBlock (float flashBefore, float flashAfter, int blockSize, double rate)
{
    // For 64 samples at 48 kHz, the factor is exp(-64 / (48000 × flashFadeSeconds)).
    const auto decayPerBlock = (float) std::exp (-blockSize / (rate * engineTiming::flashFadeSeconds));
    // The 0.1 % relative margin absorbs float rounding in the decay. The 1e-6 absolute margin
    // covers a flash at or near zero, where a relative margin vanishes: before 0 and after 0 gives
    // false.
    return flashAfter > flashBefore * decayPerBlock * 1.001f + 1.0e-6f;
}

// The loop is rate × 8 samples, eight seconds at any rate. The buffer has two channels of the
// feeder's block size.
BlockFeeder::BlockFeeder (juce::AudioProcessor& processorToFeed, int blockSize, double rateToPlayAt) :
    processor (processorToFeed),
    rate (rateToPlayAt),
    loop (makeMusicalLoop ((int) (rate * 8.0), rate)),
    buffer (2, blockSize)
{
    // The processor keeps a pointer to this feeder's transport member, so it must not process
    // after the feeder is destroyed.
    processor.setPlayHead (&transport);
    // Prepared at the feeder's block size, so processNextBlock never hands it more samples than it
    // was prepared for.
    processor.prepareToPlay (rate, blockSize);
}

void BlockFeeder::processNextBlock()
{
    const int blockSize = buffer.getNumSamples();
    for (int i = 0; i < blockSize; ++i)
    {
        const float sample = loop[position];
        buffer.setSample (0, i, sample);
        // The right channel is scaled so the two channels differ.
        buffer.setSample (1, i, sample * 0.9f);
        // The position wraps to the loop's start.
        position = (position + 1) % loop.size();
    }
    // The processor works in place on the buffer, which is refilled from the loop on the next
    // call. The MIDI buffer stays empty.
    processor.processBlock (buffer, midi);
    // The transport moves on only after processing, so each block sees the position at its own
    // start.
    transport.advance (blockSize, rate);
}
} // namespace plinket::bench
