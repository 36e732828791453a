#include "processor/HostTransport.h"
#include "engine/Tempo.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

// Tells exactly what a test puts in, once, and nothing in the blocks after.
class OneMessagePlayHead : public juce::AudioPlayHead
{
public:
    mutable std::optional<PositionInfo> pending;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! pending.has_value())
            return {};
        return *std::exchange (pending, std::nullopt);
    }
};

juce::AudioPlayHead::PositionInfo playingAt (double ppq, std::optional<double> bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setPpqPosition (ppq);
    if (bpm.has_value())
        info.setBpm (*bpm);
    return info;
}

struct TempoCase
{
    const char* what;
    std::optional<double> secondTempo;
    double expected;
};

constexpr auto infinity = std::numeric_limits<double>::infinity();
} // namespace

// The tempo a block runs at after the host told 100 BPM and then a second position.
TEST (HostTransport, KeepsTheLastGoodTempoAndPassesOnAnyOtherAsTold)
{
    const TempoCase cases[] = {
        { "no tempo told", std::nullopt, 100.0 },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), 100.0 },
        { "+infinity", infinity, 100.0 },
        { "-infinity", -infinity, 100.0 },
        // The clock holds these at its range's ends; the host's position moves at them.
        { "far too fast", 4000.0, 4000.0 },
        { "far too slow", 0.5, 0.5 },
        { "zero", 0.0, 0.0 },
        { "a tempo in range", 133.0, 133.0 },
    };

    for (const auto& c : cases)
    {
        OneMessagePlayHead playHead;
        HostTransport transport;
        playHead.pending = playingAt (0.0, 100.0);
        transport.forBlock (&playHead, blockSize, sampleRate);

        playHead.pending = playingAt (8.0, c.secondTempo);
        EXPECT_DOUBLE_EQ (transport.forBlock (&playHead, blockSize, sampleRate).bpm, c.expected) << c.what;

        // The position runs on at that tempo while the host tells nothing.
        const auto after = transport.forBlock (&playHead, blockSize, sampleRate);
        EXPECT_DOUBLE_EQ (after.ppq, 8.0 + blockSize * c.expected / (60.0 * sampleRate)) << c.what;
    }
}

TEST (HostTransport, AHostThatNeverTellsATempoRunsAtTheAssumedOne)
{
    OneMessagePlayHead playHead;
    HostTransport transport;
    playHead.pending = playingAt (2.0, std::nullopt);
    EXPECT_DOUBLE_EQ (transport.forBlock (&playHead, blockSize, sampleRate).bpm, tempo::assumed);

    playHead.pending = playingAt (2.0, infinity);
    EXPECT_DOUBLE_EQ (transport.forBlock (&playHead, blockSize, sampleRate).bpm, tempo::assumed);
}
