/*
 * Checks that the plug-in's audio callback neither allocates nor locks, using AudioThreadWatch
 * around each call. One test first confirms that the watch sees allocations and locks on its own
 * thread, and not on another. The main test drives the processor through randomised host sessions
 * in RandomHostSession, which changes parameters, presets, transport and preparation between
 * blocks but watches only processBlock and reset. Two more tests bound the memory prepareToPlay
 * asks for, and compare the audio-thread cost of a non-finite parameter value with that of a
 * normal one. Each session's counters are summed afterwards so the run can show it reached every
 * kind of event.
 */
#include "AudioThreadWatch.h"
#include "presets/PresetFile.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"
#include "support/PresetParameters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

using plinket::test::AudioThreadActivity;
using plinket::test::AudioThreadWatch;
using plinket::test::FakePlayHead;

namespace
{
constexpr double sampleRates[]{ 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int announcedBlockSizes[]{ 64, 128, 256, 512, 1024, 2048 };
constexpr int numEventKinds = choiceCount<EventKind>;

// Bytes are not looked at, because any allocation already fails the check through the allocation
// count.
bool isQuiet (const AudioThreadActivity& activity)
{
    return activity.allocations == 0 && activity.frees == 0 && activity.lockAcquisitions == 0;
}

std::string describe (const AudioThreadActivity& activity)
{
    return std::to_string (activity.allocations) + " allocations, " + std::to_string (activity.frees) + " frees, "
           + std::to_string (activity.lockAcquisitions) + " lock acquisitions";
}

// A sine under kick-like thumps and hard square edges: transients the click
// scan has to find, and material that makes every repeat audible.
float sessionInput (int channel, std::int64_t index)
{
    const auto t = (double) index;
    // Worked: the edge is +0.25 for indices 0 to 732 and -0.25 for 733 to 1465, and the thump adds
    // 0.4 for the first 40 samples of every 5000. The peak of 0.3 + 0.25 + 0.4 = 0.95 stays within
    // full scale, and channel 1's sine is 0.9 rad ahead of channel 0's.
    const float sine = 0.3f * (float) std::sin (0.031 * t + 0.9 * channel);
    const float edge = (index / 733) % 2 == 0 ? 0.25f : -0.25f;
    const float thump = (index % 5000) < 40 ? 0.4f : 0.0f;
    return sine + edge + thump;
}

// A host that plays the plug-in for a while, changing everything a host and a
// user change between blocks: automation, whole presets, hold, the repeat
// switch, bypass, tempo, transport, loops, resets and block sizes.
class RandomHostSession
{
public:
    RandomHostSession (PlinketAudioProcessor& processorToDrive, int seed, bool mono) :
        processor (processorToDrive),
        random (seed),
        numChannels (mono ? 1 : 2)
    {
        // Factory presets are installed and listed (only .xml files directly in the folder) before
        // any block; the bus layout is set before prepareAt so the processor prepares for the
        // chosen channel count.
        processor.getPresets().installFactoryPresets();
        factoryPresets = factoryPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
        const auto layout = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        processor.setBusesLayout ({ { layout }, { layout } });
        processor.setPlayHead (&playHead);
        prepareAt (sampleRates[random.nextInt ((int) std::size (sampleRates))]);
    }

    // Returns false, with a description, at the first block that allocated,
    // freed or locked.
    bool run (double secondsOfAudio, std::string& failure)
    {
        // E.g. 60 seconds at 44100 Hz is 2,646,000 samples; the rate chosen at construction fixes
        // this count even if a later re-preparation changes the rate.
        const auto samplesToPlay = (std::int64_t) (secondsOfAudio * sampleRate);

        for (std::int64_t played = 0; played < samplesToPlay;)
        {
            actBetweenBlocks();
            const int numSamples = nextBlockSize();

            fillInput (numSamples);
            AudioThreadActivity activity;
            {
                // Only the processing call sits inside the watch, so filling input, checking
                // output and moving the play head are never counted; activity is copied before the
                // watch's destructor runs.
                const AudioThreadWatch watch;
                if (bypassedByHost)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
                activity = watch.activity();
            }

            if (! isQuiet (activity))
            {
                failure = "block " + std::to_string (blocks) + " of " + std::to_string (numSamples) + " samples at "
                          + std::to_string ((int) sampleRate) + " Hz after '" + lastAction
                          + "': " + describe (activity);
                return false;
            }

            checkOutput (numSamples);
            // Counts the trigger kind the processor reports after each block, so the totals say
            // how many blocks ended on each kind.
            ++eventsByKind[(size_t) indexOf (processor.getTriggerKind())];
            // The play head and inputPosition move only after the block, so the next block sees
            // the following position and a signal that runs on without a break whatever the block
            // sizes.
            playHead.advance (numSamples, sampleRate);
            played += numSamples;
            inputPosition += numSamples;
            ++blocks;
        }
        return true;
    }

    // Summed across sessions by the test; blocks also numbers the block in a failure message.
    std::int64_t blocks = 0;
    std::int64_t samplesBeyondFullScale = 0;
    // Counts only loads that report success.
    std::int64_t presetLoads = 0;
    std::array<std::int64_t, numEventKinds> eventsByKind{};
    // Kept apart from processBlock's counts; the test requires it to stay quiet over the whole
    // session.
    AudioThreadActivity resetActivity;
    // An LV2 host's bypass arrives as blocks processed bypassed.
    bool bypassedByHost = false;

private:
    void prepareAt (double newSampleRate)
    {
        sampleRate = newSampleRate;
        announcedBlockSize = announcedBlockSizes[random.nextInt ((int) std::size (announcedBlockSizes))];
        processor.prepareToPlay (sampleRate, announcedBlockSize);
        // Room for blocks four times longer than announced, made before the audio starts.
        buffer.setSize (numChannels, announcedBlockSize * 4);
    }

    int nextBlockSize()
    {
        // Out of 100 rolls: 10 give 1 to 31 samples, 80 give 1 to the announced size, and 10 give
        // more than announced, e.g. 513 to 2048 when 512 was announced.
        const int roll = random.nextInt (100);
        if (roll < 10)
            return 1 + random.nextInt (31);
        if (roll < 90)
            return 1 + random.nextInt (announcedBlockSize);
        return announcedBlockSize + 1 + random.nextInt (announcedBlockSize * 3);
    }

    void fillInput (int numSamples)
    {
        // The last argument has the buffer keep its storage when the size changes within what
        // prepareAt made.
        buffer.setSize (numChannels, numSamples, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, sessionInput (channel, inputPosition + i));
    }

    void checkOutput (int numSamples)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                if (! (std::abs (buffer.getSample (channel, i)) <= 1.0f))
                    ++samplesBeyondFullScale;
    }

    void setNormalised (ParameterKey key, float normalised)
    {
        // A key with no parameter in the state is skipped quietly.
        if (auto* parameter = processor.getParameterState().getParameter (parameterID (key)))
            parameter->setValueNotifyingHost (normalised);
    }

    ParameterKey anyPresetParameter()
    {
        const auto keys = plinket::test::presetParameterKeys();
        return keys[(size_t) random.nextInt ((int) keys.size())];
    }

    void actBetweenBlocks()
    {
        // Out of 1000 rolls: 300 automate one parameter, 30 set every preset parameter, 10 load a
        // factory preset, 20 set hold, 20 flip repeats, 10 touch bypass, 20 flip the transport and
        // 10 loop back. Five each change tempo, round the position, drop the beat position and
        // reset, 10 send a non-finite value, 2 prepare again, and 548 do nothing, leaving
        // lastAction naming the last action taken.
        const int roll = random.nextInt (1000);

        if (roll < 300)
        {
            const auto key = anyPresetParameter();
            setNormalised (key, random.nextFloat());
            lastAction = "automate " + std::string (parameterRow (key).id);
        }
        else if (roll < 330)
        {
            for (const auto key : plinket::test::presetParameterKeys())
                setNormalised (key, random.nextFloat());
            lastAction = "jump to a random preset";
        }
        else if (roll < 340 && ! factoryPresets.isEmpty())
        {
            const auto& file = factoryPresets.getReference (random.nextInt (factoryPresets.size()));
            presetLoads += processor.getPresets().loadPresetFile (file, true) ? 1 : 0;
            lastAction = "load the factory preset " + file.getFileName().toStdString();
        }
        else if (roll < 360)
        {
            setNormalised (ParameterKey::amount, 1.0f);
            setNormalised (ParameterKey::hold, random.nextBool() ? 1.0f : 0.0f);
            lastAction = "toggle hold at full amount";
        }
        else if (roll < 380)
        {
            setNormalised (ParameterKey::repeatOn, random.nextBool() ? 1.0f : 0.0f);
            lastAction = "switch repeats or step effects";
        }
        else if (roll < 390)
        {
            if (random.nextBool())
            {
                setNormalised (ParameterKey::bypass, random.nextBool() ? 1.0f : 0.0f);
                lastAction = "toggle bypass";
            }
            else
            {
                bypassedByHost = random.nextBool();
                lastAction = "toggle the host's bypass";
            }
        }
        else if (roll < 410)
        {
            playHead.playing = ! playHead.playing;
            lastAction = "start or stop the transport";
        }
        else if (roll < 420)
        {
            // Jumps back 4, 8, 12 or 16 beats from the current whole beat, stopping at 0; e.g.
            // 10.7 with a draw of 1 gives 10 - 8 = 2.
            playHead.ppq = std::max (0.0, std::floor (playHead.ppq) - 4.0 * (1 + random.nextInt (4)));
            lastAction = "loop back";
        }
        else if (roll < 425)
        {
            // Now and then beyond the range the clock follows, where it holds the tempo at the range's end.
            const int range = random.nextInt (8);
            // One draw in eight gives 900 to 1300 bpm, one in eight gives 1 to 5 bpm, and the rest
            // give 40 to 240 bpm.
            playHead.bpm = range == 0   ? 900.0 + 400.0 * random.nextDouble()
                           : range == 1 ? 1.0 + 4.0 * random.nextDouble()
                                        : 40.0 + 200.0 * random.nextDouble();
            lastAction = "change tempo";
        }
        else if (roll < 430)
        {
            // At 1920 ticks per quarter note, 3.0001 becomes 5760 / 1920 = 3.0, while 3.1 stays
            // 5952 / 1920.
            playHead.ppq = std::round (playHead.ppq * 1920.0) / 1920.0;
            lastAction = "round the position to a tick, as hosts that count ticks tell it";
        }
        else if (roll < 435)
        {
            playHead.hasPpq = ! playHead.hasPpq;
            lastAction = "lose or regain the beat position";
        }
        else if (roll < 440)
        {
            // reset gets a watch of its own, summed over the session without bytes, so the test
            // can demand it be quiet separately from processBlock.
            const AudioThreadWatch watch;
            processor.reset();
            lastAction = "reset";
            const auto activity = watch.activity();
            resetActivity.allocations += activity.allocations;
            resetActivity.frees += activity.frees;
            resetActivity.lockAcquisitions += activity.lockAcquisitions;
        }
        else if (roll < 450)
        {
            // Non-finite values go through setValueNotifyingHost as a host's automation would.
            const float damaged[]{ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity() };
            const auto key = anyPresetParameter();
            setNormalised (key, damaged[random.nextInt (3)]);
            lastAction = "automate with a non-finite value";
        }
        else if (roll < 452)
        {
            // prepareAt runs outside any watch; half the time it keeps the current rate and only
            // draws a new announced block size.
            prepareAt (random.nextBool() ? sampleRate : sampleRates[random.nextInt ((int) std::size (sampleRates))]);
            lastAction = "prepare again";
        }
    }

    PlinketAudioProcessor& processor;
    juce::Random random;
    const int numChannels;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate = 48000.0;
    int announcedBlockSize = 512;
    std::int64_t inputPosition = 0;
    std::string lastAction{ "nothing" };
    juce::Array<juce::File> factoryPresets;
};

// One probe for the watch: allocates means both an allocation and a free are expected, and locks
// means at least one lock acquisition is expected.
struct WatchedAction
{
    const char* name;
    std::function<void()> act;
    bool allocates;
    bool locks;
};

// Keeps the compiler from eliding a new/delete pair.
void* volatile escapedPointer = nullptr;
} // namespace

TEST (RealtimeSafety, WatchSeesAllocationsAndLocksOnItsThread)
{
    std::mutex mutex;
    juce::CriticalSection criticalSection;

    const WatchedAction actions[]{
        { "operator new",
          []
          {
              escapedPointer = new int (7);
              delete static_cast<int*> (escapedPointer);
          },
          true, false },
        { "malloc",
          []
          {
              escapedPointer = std::malloc (64);
              std::free (escapedPointer);
          },
          true, false },
        { "juce::String",
          []
          {
              // The heap text is released when the lambda returns, giving one allocation and one
              // free inside the watch.
              const juce::String text ("a text long enough to need the heap");
              escapedPointer = (void*) text.toRawUTF8();
          },
          true, false },
        { "std::mutex", [&] { const std::scoped_lock lock (mutex); }, false, true },
        { "juce::CriticalSection", [&] { const juce::ScopedLock lock (criticalSection); }, false, true },
        { "arithmetic", [] { escapedPointer = nullptr; }, false, false },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        AudioThreadActivity activity;
        {
            const AudioThreadWatch watch;
            action.act();
            activity = watch.activity();
        }
        // Frees are expected exactly when allocations are, since each probe releases what it
        // allocated inside the watch.
        EXPECT_EQ (activity.allocations > 0, action.allocates);
        EXPECT_EQ (activity.frees > 0, action.allocates);
        EXPECT_EQ (activity.lockAcquisitions > 0, action.locks);
    }

    // Only locks are compared here: starting a std::thread can itself allocate on the watching
    // thread, while the new thread's malloc and free must not show up.
    AudioThreadActivity otherThreadActivity;
    {
        const AudioThreadWatch watch;
        std::thread (
            []
            {
                escapedPointer = std::malloc (64);
                std::free (escapedPointer);
            })
            .join();
        otherThreadActivity = watch.activity();
    }
    EXPECT_EQ (otherThreadActivity.lockAcquisitions, 0) << "only the watching thread is counted";
}

TEST (RealtimeSafety, RandomisedSessionsNeitherAllocateNorLockInProcessBlock)
{
    // Seeds 4, 8, 12 and 16 run mono and the rest stereo.
    constexpr int numSessions = 16;
    constexpr double secondsPerSession = 60.0;

    std::array<std::int64_t, numEventKinds> eventsByKind{};
    std::int64_t blocks = 0, presetLoads = 0;

    for (int seed = 1; seed <= numSessions; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        PlinketAudioProcessor processor;
        RandomHostSession session (processor, seed, seed % 4 == 0);

        std::string failure;
        // ASSERT ends the test at the first session that allocated or locked, with the block, rate
        // and last action in the message.
        ASSERT_TRUE (session.run (secondsPerSession, failure)) << failure;
        EXPECT_EQ (session.samplesBeyondFullScale, 0);
        EXPECT_TRUE (isQuiet (session.resetActivity)) << "reset: " << describe (session.resetActivity);

        blocks += session.blocks;
        presetLoads += session.presetLoads;
        for (int kind = 0; kind < numEventKinds; ++kind)
            eventsByKind[(size_t) kind] += session.eventsByKind[(size_t) kind];
    }

    // A run that never started a voice or a step effect would prove nothing.
    for (int kind = 1; kind < numEventKinds; ++kind)
        EXPECT_GT (eventsByKind[(size_t) kind], 0) << "no block ended on an event of kind " << kind;

    // Needs at least one successful factory preset load across all 16 sessions.
    EXPECT_GT (presetLoads, 0);

    std::cout << "[ realtime ] " << blocks << " blocks, " << presetLoads
              << " factory preset loads; blocks ending on event kinds 0..5:";
    for (auto count : eventsByKind)
        std::cout << ' ' << count;
    std::cout << std::endl;
}

// An instance sits on every channel of a session: preparing it takes the ten-second
// ring it records into and little more, at any rate.
TEST (RealtimeSafety, PreparingTakesTheRingAndAtMostTwoMegabytesMore)
{
    constexpr std::int64_t twoMegabytes = 2 * 1024 * 1024;
    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (std::to_string (sampleRate) + " Hz");
        // At 48000 Hz this is 2 x 480000 x 4 = 3,840,000 bytes, and at 192000 Hz 15,360,000; the
        // ceiling covers rates whose ten seconds are not a whole number of samples.
        const auto ringBytes = 2 * (std::int64_t) std::ceil (sampleRate * 10.0) * (std::int64_t) sizeof (float);

        PlinketAudioProcessor processor;
        AudioThreadActivity activity;
        {
            const AudioThreadWatch watch;
            processor.prepareToPlay (sampleRate, 512);
            activity = watch.activity();
        }
        // bytesAllocated sums every request, so memory freed again during preparation still counts
        // toward the upper bound of ring plus 2,097,152 bytes.
        EXPECT_GE (activity.bytesAllocated, ringBytes);
        EXPECT_LE (activity.bytesAllocated, ringBytes + twoMegabytes);
    }
}

// The wrappers set a host's value and tell the parameter's listeners on the audio
// thread. A value that is no number is put back to the default there at no cost a
// normal value does not have, and the listeners hear of the default from the
// message thread.
TEST (RealtimeSafety, ANonFiniteValueFromTheHostCostsTheAudioThreadNothingMore)
{
    PlinketAudioProcessor processor;
    auto& parameter = processor.parameterFor (ParameterKey::mix);
    // Each call runs on a fresh thread with the watch inside it, so only that thread's work is
    // counted and none of the test thread's.
    const auto hostSets = [&parameter] (float value)
    {
        AudioThreadActivity activity;
        std::thread audioThread (
            [&]
            {
                const AudioThreadWatch watch;
                parameter.setValue (value);
                parameter.sendValueChangedMessageToListeners (value);
                activity = watch.activity();
            });
        audioThread.join();
        return activity;
    };

    struct HeardValue : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float newValue) override { latest = newValue; }
        void parameterGestureChanged (int, bool) override {}
        float latest = 0.0f;
    } heard;
    parameter.addListener (&heard);

    const float damaged[]{ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    for (const float value : damaged)
    {
        SCOPED_TRACE (value);
        // The normal value is measured right before each non-finite one, which also puts the
        // parameter back to a finite value so every case starts from the same state.
        const auto normal = hostSets (0.3f);
        const auto activity = hostSets (value);
        EXPECT_EQ (activity.lockAcquisitions, normal.lockAcquisitions);
        EXPECT_EQ (activity.allocations, normal.allocations);
        // The parameter holds its default at once, and the processor's mix reads 1.0.
        EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());
        EXPECT_FLOAT_EQ (processor.getParameterValue (ParameterKey::mix), 1.0f);

        // The listener must come to hold the default only through the message loop, not during the
        // audio-thread call.
        EXPECT_TRUE (plinket::test::runMessagesUntil (
            [&] { return juce::exactlyEqual (heard.latest, parameter.getDefaultValue()); }));
    }
    parameter.removeListener (&heard);
}
