/*
 * Loads the plug-in through a host wrapper and plays it under random host behaviour, checking
 * every output sample. Between blocks, HostSession decides whether to toggle bypass, move the
 * transport, reset or re-prepare. For each block it then automates parameters, fills input, calls
 * processBlock and checks the result against a copy of the input. Each session's SessionTally is
 * added to a total, so the test can require that fully bypassed blocks, layout changes and rate
 * changes actually happened.
 */
#include "support/HostSimulation.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using plinket::test::FakePlayHead;

namespace
{
constexpr double sampleRates[]{ 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
// A VST3 host never sends more than it announced in setupProcessing: the
// framework's wrapper sizes its channel buffers by that promise.
constexpr int announcedBlockSizes[]{ 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192 };
// The largest announced size; the buffers are made this big up front so no later block needs more
// room.
constexpr int largestBlock = 8192;
// One automation point for each 32 samples a block begins.
constexpr int automationInterval = 32;

// Material within the host's full scale: a sine, square edges and bursts of
// noise, so repeats, click scans and the clipper all have work to do.
float hostInput (juce::Random& noise, int channel, std::int64_t index)
{
    // Worked: the edge flips every 911 samples, and the burst is on for indices 0 to 3999, off for
    // 4000 to 11999 and on again from 12000. The peak is 0.45 + 0.3 + 0.25 = 1.0, and the clamp
    // keeps any sum within -1 to 1; noise is drawn only while a burst is on.
    const float sine = 0.45f * (float) std::sin (0.02 * (double) index + 1.3 * channel);
    const float edge = (index / 911) % 2 == 0 ? 0.3f : -0.3f;
    const float burst = (index / 4000) % 3 == 0 ? 0.25f * (noise.nextFloat() * 2.0f - 1.0f) : 0.0f;
    return juce::jlimit (-1.0f, 1.0f, sine + edge + burst);
}

// Counts what a session actually did, so the test can show the random choices covered the cases it
// needs.
struct SessionTally
{
    std::int64_t blocks = 0, samples = 0, automationPoints = 0, bypassToggles = 0, fullyBypassedBlocks = 0, resets = 0,
                 rateChanges = 0, releases = 0, layoutChanges = 0, transportChanges = 0;

    void add (const SessionTally& other)
    {
        blocks += other.blocks;
        samples += other.samples;
        automationPoints += other.automationPoints;
        bypassToggles += other.bypassToggles;
        fullyBypassedBlocks += other.fullyBypassedBlocks;
        resets += other.resets;
        rateChanges += other.rateChanges;
        releases += other.releases;
        layoutChanges += other.layoutChanges;
        transportChanges += other.transportChanges;
    }
};

// A DAW driving the hosted plug-in: automation every 32 samples, any block
// size from 1 to 8192 within what it announced, sample-rate and layout
// changes with and without releasing, bypass, transport moves and resets at
// random points.
class HostSession
{
public:
    HostSession (juce::AudioPluginInstance& pluginToDrive, int seed) :
        plugin (pluginToDrive),
        random (seed),
        noise (seed + 1000)
    {
        // The bypass parameter is kept out of automation, so only actBetweenBlocks changes it and
        // bypassOn always matches what was sent.
        bypass = plugin.getBypassParameter();
        for (auto* parameter : plugin.getParameters())
            if (parameter != bypass)
                automatable.add (parameter);

        plugin.setPlayHead (&playHead);
        numChannels = random.nextBool() ? 2 : 1;
        plinket::test::setChannelLayout (plugin, numChannels);
        prepare (sampleRates[random.nextInt ((int) std::size (sampleRates))]);
    }

    // Returns false, with a description, at the first sample that breaks the promise.
    bool run (int blocksToPlay, std::string& failure)
    {
        for (int block = 0; block < blocksToPlay; ++block)
        {
            actBetweenBlocks();
            const int numSamples = nextBlockSize();
            automate (numSamples);
            fillInput (numSamples);

            // Decided before processBlock from samples counted up to the end of the last block, so
            // a block counts as fully bypassed only if the crossfade finished before it began;
            // e.g. at 48000 Hz that takes 240 + 2 = 242 samples.
            const bool fullyBypassed = bypassOn && samplesSinceBypassOn >= bypassRampSamples();
            plugin.processBlock (buffer, midi);

            if (! checkOutput (numSamples, fullyBypassed, failure))
            {
                failure += " in block " + std::to_string (block) + " (" + std::to_string (numSamples) + " samples, "
                           + std::to_string (numChannels) + " channels, " + std::to_string ((int) sampleRate)
                           + " Hz) after '" + lastAction + "'";
                return false;
            }

            tally.fullyBypassedBlocks += fullyBypassed ? 1 : 0;
            samplesSinceBypassOn += numSamples;
            inputPosition += numSamples;
            playHead.advance (numSamples, sampleRate);
            ++tally.blocks;
            tally.samples += numSamples;
        }
        plugin.releaseResources();
        return true;
    }

    SessionTally tally;

private:
    // The crossfade into bypass lasts 5 ms and never fewer than 16 samples.
    std::int64_t bypassRampSamples() const { return (std::int64_t) std::max (sampleRate * 0.005, 16.0) + 2; }

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        announcedBlockSize = announcedBlockSizes[random.nextInt ((int) std::size (announcedBlockSizes))];
        plugin.prepareToPlay (sampleRate, announcedBlockSize);
        // Whether the bypass reached the plug-in before it prepared is the host's
        // business; either way it is complete after one more crossfade.
        samplesSinceBypassOn = 0;
    }

    int nextBlockSize()
    {
        // Out of 100 rolls: 15 give 1 to 32 samples (fewer when less is announced), 60 give 1 to
        // the announced size, and 25 give exactly the announced size.
        const int roll = random.nextInt (100);
        if (roll < 15)
            return 1 + random.nextInt (std::min (automationInterval, announcedBlockSize));
        if (roll < 75)
            return 1 + random.nextInt (announcedBlockSize);
        return announcedBlockSize;
    }

    void automate (int numSamples)
    {
        // E.g. 100 samples give points at offsets 0, 32, 64 and 96, four in all, every one set
        // before processBlock runs.
        for (int offset = 0; offset < numSamples; offset += automationInterval)
        {
            automatable[random.nextInt (automatable.size())]->setValueNotifyingHost (random.nextFloat());
            ++tally.automationPoints;
        }
    }

    void fillInput (int numSamples)
    {
        buffer.setSize (numChannels, numSamples, false, false, true);
        // The plug-in processes buffer in place, so the input is kept in a second buffer for the
        // bypass comparison.
        input.setSize (numChannels, numSamples, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                input.setSample (channel, i, hostInput (noise, channel, inputPosition + i));
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, input, channel, 0, numSamples);
    }

    bool checkOutput (int numSamples, bool fullyBypassed, std::string& failure) const
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const float out = buffer.getSample (channel, i);
                const float in = input.getSample (channel, i);
                const auto where = " at channel " + std::to_string (channel) + " sample " + std::to_string (i);

                // Once fully bypassed, the output must equal the input bit for bit; this is
                // checked before the range test, so a bypass fault is reported as such.
                if (fullyBypassed && ! juce::exactlyEqual (out, in))
                {
                    failure = "bypassed output " + std::to_string (out) + " differs from input " + std::to_string (in)
                              + where;
                    return false;
                }
                if (! std::isfinite (out) || std::abs (out) > 1.0f)
                {
                    failure = "output " + std::to_string (out) + where;
                    return false;
                }
            }
        }
        return true;
    }

    void actBetweenBlocks()
    {
        // Out of 1000 rolls: 20 toggle bypass, 30 flip the transport, 10 loop back, 15 change
        // tempo, 10 reset, 5 change the sample rate and 910 do nothing.
        const int roll = random.nextInt (1000);

        if (roll < 20)
        {
            bypassOn = ! bypassOn;
            bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);
            samplesSinceBypassOn = 0;
            ++tally.bypassToggles;
            lastAction = bypassOn ? "bypass on" : "bypass off";
        }
        else if (roll < 50)
        {
            playHead.playing = ! playHead.playing;
            ++tally.transportChanges;
            lastAction = playHead.playing ? "transport start" : "transport stop";
        }
        else if (roll < 60)
        {
            // Drops to the four-beat line at or below the position, then 0, 4 or 8 beats more, not
            // below 0; e.g. 13.2 gives 12, 8 or 4.
            playHead.ppq = std::max (0.0, std::floor (playHead.ppq / 4.0) * 4.0 - 4.0 * random.nextInt (3));
            ++tally.transportChanges;
            lastAction = "loop back";
        }
        else if (roll < 75)
        {
            playHead.bpm = 30.0 + 270.0 * random.nextDouble();
            ++tally.transportChanges;
            lastAction = "tempo change";
        }
        else if (roll < 85)
        {
            plugin.reset();
            ++tally.resets;
            lastAction = "reset";
        }
        else if (roll < 90)
        {
            changeSampleRate();
        }
    }

    void changeSampleRate()
    {
        const auto newRate = sampleRates[random.nextInt ((int) std::size (sampleRates))];
        // 0 re-prepares without releasing, 1 releases first, and 2 also switches between mono and
        // stereo, since 3 - 1 = 2 and 3 - 2 = 1.
        const int choice = random.nextInt (3);

        if (choice == 0)
        {
            lastAction = "prepare again without releasing";
        }
        else
        {
            plugin.releaseResources();
            ++tally.releases;
            lastAction = "release and prepare";

            if (choice == 2)
            {
                numChannels = 3 - numChannels;
                plinket::test::setChannelLayout (plugin, numChannels);
                ++tally.layoutChanges;
                lastAction = "release, change layout and prepare";
            }
        }

        // Drawing the current rate again still re-prepares, but is not counted as a rate change.
        tally.rateChanges += juce::exactlyEqual (newRate, sampleRate) ? 0 : 1;
        prepare (newRate);
    }

    juce::AudioPluginInstance& plugin;
    juce::Random random, noise;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::Array<juce::AudioProcessorParameter*> automatable;
    FakePlayHead playHead;
    // Made at the largest block size, so setSize in fillInput stays within this storage.
    juce::AudioBuffer<float> buffer{ 2, largestBlock }, input{ 2, largestBlock };
    juce::MidiBuffer midi;
    int numChannels = 2;
    double sampleRate = 48000.0;
    int announcedBlockSize = 512;
    bool bypassOn = false;
    std::int64_t samplesSinceBypassOn = 0;
    std::int64_t inputPosition = 0;
    std::string lastAction{ "nothing" };
};
} // namespace

TEST (HostStress, RandomHostBehaviourKeepsOutputFiniteAndWithinFullScale)
{
    // 12 seeds of 3000 blocks each; a seed that fails to load the plug-in or breaks the output
    // stops the test.
    constexpr int numSeeds = 12;
    constexpr int blocksPerSeed = 3000;
    SessionTally total;

    for (int seed = 1; seed <= numSeeds; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        plinket::test::HostedPlugin plugin;
        ASSERT_TRUE (plugin);

        HostSession session (*plugin, seed);
        std::string failure;
        ASSERT_TRUE (session.run (blocksPerSeed, failure)) << failure;
        total.add (session.tally);
    }

    // The bypass check only proves something if some blocks ran fully bypassed.
    EXPECT_GT (total.fullyBypassedBlocks, 0);
    // Layout and rate changes must each have happened in at least one of the 12 sessions.
    EXPECT_GT (total.layoutChanges, 0);
    EXPECT_GT (total.rateChanges, 0);

    std::cout << "[ stress ] " << numSeeds << " seeds, " << total.blocks << " blocks, " << total.samples << " samples, "
              << total.automationPoints << " automation points, " << total.bypassToggles << " bypass toggles ("
              << total.fullyBypassedBlocks << " fully bypassed blocks), " << total.resets << " resets, "
              << total.rateChanges << " sample-rate changes, " << total.releases << " releases, " << total.layoutChanges
              << " layout changes, " << total.transportChanges << " transport changes" << std::endl;
}
