/*
 * Drives one PlinketAudioProcessor through a session decided entirely by fuzzer bytes, as a host
 * would, and reports the first broken promise together with a hash of all output. FuzzBytes turns
 * the bytes into choices. HostSession picks a rate, an announced block size and a channel count,
 * resets the instance, then takes one byte per action until the bytes, the sample budget or a
 * found problem ends the loop. Each played block gets fuzzed input, which is copied, processed in
 * place and checked: a settled bypass must leave the input bit for bit, and otherwise output must
 * be finite and, outside a bypass crossfade, within full scale. audioPathSampleRate reads the same
 * first byte the session uses for its rate.
 */
#include "FuzzChecks.h"

#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace plinket::fuzz
{
namespace
{
// Eleven rates from 8 kHz to 192 kHz; a session's first byte picks one.
constexpr std::array sampleRates{ 8000.0,  11025.0, 16000.0, 22050.0,  32000.0, 44100.0,
                                  48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr std::array announcedBlockSizes{ 1, 16, 32, 64, 100, 128, 256, 441, 512, 1024, 2048, 4096 };
// Caps every played block, whatever was announced.
constexpr int largestBlock = 4096;
// None of the session rates: preparing here, then at a session's rate, starts afresh.
constexpr double restartSampleRate = 12000.0;
// Bounds one session, so that each fuzzing run stays short.
constexpr int sessionSampleBudget = 32768;
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Hands out the fuzzed bytes one decision at a time; once they run out every
// read is 0.
class FuzzBytes
{
public:
    // Keeps only the pointer, so the bytes must outlive this reader.
    FuzzBytes (const std::uint8_t* bytes, std::size_t count) : data (bytes), size (count) {}

    bool empty() const { return position >= size; }

    // Past the end it returns 0 without advancing, so every later pick takes a table's first
    // entry.
    std::uint8_t next() { return empty() ? 0 : data[position++]; }

    template <typename Table>
    auto pick (const Table& table)
    {
        // A byte modulo the size, so small tables are uneven: with 12 block sizes, 256 = 21 * 12 +
        // 4, and the first four entries get 22 chances each, the rest 21.
        return table[next() % table.size()];
    }

    // Two bytes make one word; once the bytes are spent, the word is 0.
    std::uint16_t nextWord() { return (std::uint16_t) (next() | (next() << 8)); }

    // Four bytes, the first lowest, taken as raw float bits, so NaNs, infinities and denormals all
    // occur.
    float nextFloatBits()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= (std::uint32_t) next() << (8 * i);
        float value;
        // memcpy reinterprets the bits without breaking the aliasing rules that a pointer cast
        // would.
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// count only sizes the modulo in fillInput; that modulo never yields it.
enum class Signal : std::uint8_t
{
    sine,
    wordsFromBytes,
    extremeValues,
    floatBitsFromBytes,
    silence,
    count
};

// Maps a byte onto ten edge values: NaN, both infinities, huge magnitudes, the smallest denormal
// and values at or near full scale.
float extremeSample (std::uint8_t choice)
{
    constexpr std::array values{ notANumber, infinity, -infinity,
                                 1.0e30f,    -1.0e30f, std::numeric_limits<float>::denorm_min(),
                                 0.0f,       1.0f,     -1.0f,
                                 0.999f };
    return values[choice % values.size()];
}

// Kind bytes below 128 give an ordinary value from a 16-bit word, 0 to 1 in steps of 1/65535; the
// rest pick one of nine extremes, some outside 0 to 1.
float parameterValueFrom (FuzzBytes& bytes)
{
    constexpr std::array<float, 9> extremes{ 0.0f,  1.0f, notANumber, infinity,  -infinity,
                                             -1.0f, 2.0f, 1.0e-7f,    0.9999999f };
    const auto kind = bytes.next();
    if (kind < 128)
        return (float) bytes.nextWord() / 65535.0f;

    // NaN and infinities too, as a damaged automation lane sends them.
    return extremes[kind % extremes.size()];
}

// One instance driven the way a host drives it, with the promises checked
// after every block.
class HostSession
{
public:
    // sampleRate is declared before the other members read from the bytes, so it takes the first
    // byte, as audioPathSampleRate does; then come the block size and the channel count.
    HostSession (PlinketAudioProcessor& instance, FuzzBytes& fuzzBytes) :
        processor (instance),
        bytes (fuzzBytes),
        sampleRate (bytes.pick (sampleRates))
    {
        announcedBlockSize = bytes.pick (announcedBlockSizes);
        // An odd byte gives mono, an even one stereo.
        channels = (bytes.next() & 1) != 0 ? 1 : 2;
        startFromScratch();
    }

    AudioPathReport play()
    {
        // The budget is checked only between actions, so the last block can overrun 32768 by up to
        // 4095 samples.
        while (! bytes.empty() && report.problem.empty() && samplesPlayed < sessionSampleBudget)
        {
            // Cases 0 to 4 take one value each; 5, 6 and 7 play a block, so three of eight bytes
            // play audio.
            switch (bytes.next() % 8)
            {
                case 0:
                    changeParameter();
                    break;
                case 1:
                    moveTransport();
                    break;
                case 2:
                    toggleBypass();
                    break;
                case 3:
                    resetOrRelease();
                    break;
                case 4:
                    prepareAgain();
                    break;
                default:
                    playBlock();
                    break;
            }
        }
        // The fake play head belongs to this session, so it is detached before the session ends
        // and the instance keeps no pointer into it.
        processor.setPlayHead (nullptr);
        return report;
    }

private:
    // Brings a reused instance to where a fresh one starts: every parameter at
    // its default, the engine's settings applied once and then everything it
    // recorded and decided cleared. A preparation at the rate the instance last
    // played at carries on what it holds, as a host's preparation mid-play must;
    // one at another rate starts it afresh.
    void startFromScratch()
    {
        for (auto* parameter : processor.getParameters())
            sendFromHost (*parameter, parameter->getDefaultValue());

        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.setPlayHead (nullptr);

        processor.prepareToPlay (restartSampleRate, announcedBlockSize);
        juce::AudioBuffer<float> silence (channels, 1);
        silence.clear();
        juce::MidiBuffer midi;
        processor.processBlock (silence, midi);
        processor.prepareToPlay (sampleRate, announcedBlockSize);

        processor.setPlayHead (&playHead);
        // Bound on the bypass crossfade: 5 ms but at least 16 samples, rounded up, plus one; 48
        // kHz gives 241 and 44.1 kHz gives 222.
        fadeLength = (int) std::ceil (std::max (sampleRate * 0.005, 16.0)) + 1;
        settleBypass();
    }

    // As the framework's VST3 wrapper passes a host's queued value on.
    static void sendFromHost (juce::AudioProcessorParameter& parameter, float normalisedValue)
    {
        parameter.setValue (normalisedValue);
        parameter.sendValueChangedMessageToListeners (normalisedValue);
    }

    void changeParameter()
    {
        const auto& parameters = processor.getParameters();
        auto* parameter = parameters[bytes.next() % parameters.size()];
        // Bypass goes through toggleBypass so that bypassOn keeps matching what the processor was
        // sent.
        if (parameter == processor.getBypassParameter())
            return toggleBypass();
        sendFromHost (*parameter, parameterValueFrom (bytes));
    }

    void toggleBypass()
    {
        bypassOn = ! bypassOn;
        sendFromHost (*processor.getBypassParameter(), bypassOn ? 1.0f : 0.0f);
    }

    void moveTransport()
    {
        // Ordinary tempi mixed with zero, negative, NaN, infinite and huge ones.
        constexpr std::array<double, 12> tempi{ 120.0,
                                                0.0,
                                                1000.0,
                                                std::numeric_limits<double>::quiet_NaN(),
                                                std::numeric_limits<double>::infinity(),
                                                990.0,
                                                5.0,
                                                4.9,
                                                60.0,
                                                174.0,
                                                -120.0,
                                                1.0e300 };
        constexpr std::array<double, 8> positions{ 0.0,
                                                   -4.0,
                                                   1.0e6,
                                                   1.0e19,
                                                   -1.0e19,
                                                   std::numeric_limits<double>::quiet_NaN(),
                                                   std::numeric_limits<double>::infinity(),
                                                   3.999999 };
        switch (bytes.next() % 7)
        {
            case 0:
                playHead.playing = ! playHead.playing;
                break;
            case 1:
                playHead.ppq = bytes.pick (positions);
                break;
            case 2:
                // A loop back, as a host reports it at a block start.
                playHead.ppq -= 0.25 * (bytes.next() % 32 + 1);
                break;
            case 3:
                playHead.bpm = bytes.pick (tempi);
                break;
            case 4:
                // 20 to 1040 bpm in steps of 4.
                playHead.bpm = 20.0 + bytes.next() * 4.0;
                break;
            case 5:
                playHead.hasPpq = ! playHead.hasPpq;
                break;
            default:
                playHeadAttached = ! playHeadAttached;
                // Detaching leaves the processor with no transport at all.
                processor.setPlayHead (playHeadAttached ? &playHead : nullptr);
                break;
        }
    }

    void resetOrRelease()
    {
        // An odd byte resets, an even one releases resources.
        if ((bytes.next() & 1) != 0)
            processor.reset();
        else
            processor.releaseResources();
    }

    // A host changing its block size between blocks; the rate stays, so the
    // engine keeps what it recorded and the bypass crossfade runs on.
    void prepareAgain()
    {
        announcedBlockSize = bytes.pick (announcedBlockSizes);
        processor.prepareToPlay (sampleRate, announcedBlockSize);
    }

    // Preparing afresh moves the bypass crossfade straight to its goal.
    void settleBypass()
    {
        // Counting a full fade as already elapsed makes the next blocks count as settled unless
        // bypass changes.
        bypassAtLastBlock = bypassOn;
        samplesSinceBypassChange = fadeLength;
    }

    int nextBlockSize()
    {
        // Bytes below 128 give 1 to 128 samples; 128 to 191 give the announced size plus 0 to 2,
        // capped at 4096 (announced 4096, byte 193 gives 4096); the rest give 1 to 4096 from a
        // word.
        const auto choice = bytes.next();
        if (choice < 128)
            return choice + 1;
        if (choice < 192)
            return std::min (announcedBlockSize + choice % 3, largestBlock);
        return 1 + (int) (bytes.nextWord() % largestBlock);
    }

    void fillInput (juce::AudioBuffer<float>& buffer)
    {
        // The modulo gives 0 to 4, so Signal::count is never chosen.
        const auto signal = (Signal) (bytes.next() % (std::uint8_t) Signal::count);
        // 0.05 to 2.6, so sine and word signals can go past full scale.
        const float level = 0.05f + 0.01f * bytes.next();
        // 20 to 10220 Hz in 40 Hz steps.
        const double frequency = 20.0 + 40.0 * bytes.next();
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                switch (signal)
                {
                    case Signal::sine:
                        // Phase is in cycles from sinePhase; each channel is offset by one more
                        // radian.
                        samples[i] = level
                                     * (float) std::sin (juce::MathConstants<double>::twoPi
                                                             * (sinePhase + frequency * i / sampleRate)
                                                         + channel);
                        break;
                    case Signal::wordsFromBytes:
                        // Two bytes per sample, so long blocks of this kind use up the fuzz input
                        // fast.
                        samples[i] = level * (float) (std::int16_t) bytes.nextWord() / 32768.0f;
                        break;
                    case Signal::extremeValues:
                        samples[i] = extremeSample (bytes.next());
                        break;
                    case Signal::floatBitsFromBytes:
                        samples[i] = bytes.nextFloatBits();
                        break;
                    case Signal::silence:
                    case Signal::count:
                        samples[i] = 0.0f;
                        break;
                }
            }
        }
        // Advanced for every block, whatever its signal, and wrapped to [0, 1) so the next sine
        // block starts where this one stopped.
        sinePhase = std::fmod (sinePhase + frequency * buffer.getNumSamples() / sampleRate, 1.0);
    }

    void playBlock()
    {
        const int numSamples = nextBlockSize();
        // Sized to the block, so that AddressSanitizer sees any access past its end.
        juce::AudioBuffer<float> buffer (channels, numSamples);
        fillInput (buffer);
        // processBlock works in place, so the input is copied for checkBlock to compare.
        blockInput.makeCopyOf (buffer, true);

        // Switching bypass on and off again between two blocks changes nothing.
        if (bypassOn != bypassAtLastBlock)
            samplesSinceBypassChange = 0;
        bypassAtLastBlock = bypassOn;

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        checkBlock (blockInput, buffer);
        noteEvents();
        hashOutput (buffer);

        samplesPlayed += numSamples;
        // Capped at fadeLength so it cannot overflow over a long session; reaching the cap means
        // settled.
        samplesSinceBypassChange = std::min (samplesSinceBypassChange + numSamples, fadeLength);
        // The transport moves only after the block, so the next block sees a position after this
        // one.
        playHead.advance (numSamples, sampleRate);
    }

    // While bypass is switched on the fade may end early (when it started from
    // part way), so a block there has no promise to keep; with bypass off the
    // processor never passes a non-finite input on.
    void checkBlock (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
    {
        const bool settled = samplesSinceBypassChange >= fadeLength;
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
        {
            const auto* in = input.getReadPointer (channel);
            const auto* out = output.getReadPointer (channel);
            if (bypassOn)
            {
                // memcmp rather than == so that a NaN input must also pass through unchanged, bit
                // for bit.
                if (settled && std::memcmp (in, out, sizeof (float) * (size_t) output.getNumSamples()) != 0)
                    return fail ("a bypassed block changed its input");
                continue;
            }

            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                // Checked before the magnitude, since a NaN would never compare greater than 1.
                if (! std::isfinite (out[i]))
                    return fail ("non-finite output " + std::to_string (out[i]));
                // Per sample: with fadeLength 241 and a change 200 samples back, the check starts
                // at i = 41.
                const bool outsideFade = samplesSinceBypassChange + i >= fadeLength;
                if (outsideFade && std::abs (out[i]) > 1.0f)
                    return fail ("output " + std::to_string (out[i]) + " beyond full scale");
            }
        }
    }

    // FNV-1a over the output's sample bits, a sample at a time.
    void hashOutput (const juce::AudioBuffer<float>& output)
    {
        // 0 marks an unstarted hash; the value is FNV-1a's 64-bit offset basis, and each step
        // takes a whole 32-bit sample word rather than a byte.
        if (report.outputHash == 0)
            report.outputHash = 14695981039346656037ull;
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
        {
            const auto* out = output.getReadPointer (channel);
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                std::memcpy (&bits, out + i, sizeof (bits));
                report.outputHash = (report.outputHash ^ bits) * 1099511628211ull;
            }
        }
    }

    void noteEvents()
    {
        const auto kind = processor.getTriggerKind();
        // Skips blocks with no event or whose flash has faded to zero.
        if (kind == EventKind::none || processor.getTriggerFlash() <= 0.0f)
            return;
        // One bit per event kind seen.
        report.eventKindsSeen |= 1u << indexOf (kind);
        report.stepEffectSeen |= ! isOn (ParameterKey::repeatOn);
        // A repeat seen while repeats are on and declickPunch is below 0.5.
        report.declickedRepeatSeen |= isOn (ParameterKey::repeatOn) && valueOf (ParameterKey::declickPunch) < 0.5f;
    }

    float valueOf (ParameterKey key) const { return plinket::test::parameterValue (processor, key); }

    bool isOn (ParameterKey key) const { return isToggleOn (valueOf (key)); }

    void fail (const std::string& problem)
    {
        // For example, "non-finite output nan after 1024 samples at 48000 Hz".
        report.problem = problem + " after " + std::to_string (samplesPlayed) + " samples at "
                         + std::to_string ((int) sampleRate) + " Hz";
    }

    PlinketAudioProcessor& processor;
    FuzzBytes& bytes;
    // Fixed for the session; prepareAgain changes only the block size.
    const double sampleRate;
    int announcedBlockSize = 0;
    int channels = 2;
    plinket::test::FakePlayHead playHead;
    // Starts true, as startFromScratch attaches the play head.
    bool playHeadAttached = true;
    bool bypassOn = false;
    bool bypassAtLastBlock = false;
    int fadeLength = 0;
    int samplesSinceBypassChange = 0;
    int samplesPlayed = 0;
    double sinePhase = 0.0;
    // The block as it went in, kept across blocks so that copying allocates
    // only when a block is longer than any before.
    juce::AudioBuffer<float> blockInput;
    AudioPathReport report;
};
} // namespace

// Reads only the first byte, the same one a HostSession on these bytes uses for its rate.
double audioPathSampleRate (const std::uint8_t* data, std::size_t size)
{
    FuzzBytes bytes (data, size);
    return bytes.pick (sampleRates);
}

AudioPathReport playAudioPath (PlinketAudioProcessor& instance, const std::uint8_t* data, std::size_t size)
{
    FuzzBytes bytes (data, size);
    return HostSession (instance, bytes).play();
}

std::string checkAudioPath (const std::uint8_t* data, std::size_t size)
{
    // Each call builds a fresh instance and returns only the problem text, empty when every check
    // held.
    PlinketAudioProcessor instance;
    return playAudioPath (instance, data, size).problem;
}
} // namespace plinket::fuzz
