#include "LilvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plinket::lilvtest;

// Ardour tells the beat within the bar in whole ticks of 1/1920 beat, so the
// position it tells is off by up to half a tick, differently at every telling.
// Whether it tells the position with every block or only when its transport
// changes, the repeats start within a tick of where they start in the VST3 for a
// host that tells the exact position with every block.

namespace
{
constexpr int renderLength = 6 * (int) sampleRate;

// Dice on every "1/16" step: where a boundary lands against the end of a playing
// voice decides between handing it over and starting afresh.
const std::vector<Setting> diceRepeats{ { ParameterKey::amount, 0.5f }, { ParameterKey::rate, 2.0f, 2.0f / 6.0f } };

struct TicksCase
{
    const char* name;
    int blockSize;
    bool toldEveryBlock;
};

Stereo renderLikeArdour (const TicksCase& c)
{
    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    if (! plugin)
        return {};
    for (const auto& s : diceRepeats)
        plugin.setParameter (idOf (s.key), s.plain);

    Session session;
    auto audio = probe (renderLength);
    for (int start = 0; start < renderLength; start += c.blockSize)
    {
        const int count = std::min (c.blockSize, renderLength - start);
        if (session.beforeBlock (start) || c.toldEveryBlock)
            plugin.tellPosition (
                lv2host::TimePosition::likeArdourInTicks (start, true, session.quarterNotes, (float) session.bpm));
        plugin.run (audio.left.data() + start, audio.right.data() + start, count);
        session.afterBlock (count);
    }
    return audio;
}

class LilvArdourTicks : public ::testing::TestWithParam<TicksCase>
{
};
} // namespace

TEST_P (LilvArdourTicks, StartsTheRepeatsOfTheVST3WithinATick)
{
    const auto& c = GetParam();
    const auto expected = jumpsBack (renderVst3 (diceRepeats, { c.blockSize }, renderLength));
    const auto lv2 = renderLikeArdour (c);
    ASSERT_EQ (lv2.size(), renderLength);
    ASSERT_GE (expected.size(), 20u) << "too few repeats to compare";

    // A tick at the slower of the session's tempi, and a sample of rounding.
    const double tickSamples = 60.0 * sampleRate / (1920.0 * Session{}.bpm);
    std::string firstMiss;
    EXPECT_EQ (unmatchedStarts (expected, jumpsBack (lv2), tickSamples + 1.0, firstMiss), 0)
        << "of " << expected.size() << "; " << firstMiss;
}

INSTANTIATE_TEST_SUITE_P (Blocks, LilvArdourTicks,
                          ::testing::Values (TicksCase{ "ToldEveryBlock", 512, true },
                                             TicksCase{ "ToldOnChange", 512, false },
                                             TicksCase{ "ToldEvery64Samples", 64, true }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
