#include "LilvTestSupport.h"

#include <gtest/gtest.h>

using namespace plinket::lilvtest;
using lv2host::TimePosition;

namespace
{
constexpr float sessionTempo = 100.0f;
constexpr double quarterNoteSamples = 60.0 * sampleRate / sessionTempo;
// Every repeat starts on this grid (a 1/32 note), the finest the engine uses.
constexpr double gridQuarterNotes = 0.125;

// Where the host's transport is, as the host computes it: the position of its
// last message, moved on at the session tempo.
struct Told
{
    int atSample;
    double quarterNotes;
};

double quarterNotesAt (const std::vector<Told>& messages, int sample)
{
    const Told* last = &messages.front();
    for (const auto& message : messages)
        if (message.atSample <= sample)
            last = &message;
    return last->quarterNotes + (sample - last->atSample) / quarterNoteSamples;
}

double distanceFromGrid (double quarterNotes)
{
    const auto offset = std::fmod (quarterNotes, gridQuarterNotes);
    return std::min (offset, gridQuarterNotes - offset) * quarterNoteSamples;
}

enum class Shape
{
    ardour,
    beatBesidesAContradictingBar
};

TimePosition positionOf (Shape shape, int frame, double quarterNotes, bool withTempo)
{
    auto position = shape == Shape::ardour ? TimePosition::likeArdour (frame, true, quarterNotes, sessionTempo)
                                           : TimePosition::withBeat (frame, true, quarterNotes, sessionTempo);
    if (shape == Shape::beatBesidesAContradictingBar)
        *position.barBeat += 0.06f;
    if (! withTempo)
        position.beatsPerMinute.reset();
    return position;
}

struct GridCase
{
    const char* name;
    Shape shape;
    // The first message comes in a block of no samples, which the plug-in skips.
    bool toldInAnEmptyBlock;
    // A second message, a loop jump that leaves the tempo out.
    bool jumpWithoutTempo;
};

class LilvTempoGrid : public ::testing::TestWithParam<GridCase>
{
};
} // namespace

// Ardour tells the position only when its transport starts, jumps or changes
// tempo. At 100 BPM every repeat must start on the session's beat grid, never on
// the 120 BPM grid of a free-running clock.
TEST_P (LilvTempoGrid, RepeatsStartOnTheSessionsGridAt100Bpm)
{
    const auto& c = GetParam();
    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (plugin);
    plugin.setParameter (idOf (ParameterKey::amount), 1.0f);

    std::vector<Told> messages{ { 0, 13.3 } };
    if (c.jumpWithoutTempo)
        messages.push_back ({ 3 * (int) sampleRate, 40.61 });

    plugin.tellPosition (positionOf (c.shape, 0, messages[0].quarterNotes, true));
    if (c.toldInAnEmptyBlock)
        plugin.run (nullptr, nullptr, 0);

    auto audio = probe (6 * (int) sampleRate);
    runInBlocks (plugin, audio, { 512, 128, 1000, 37 },
                 [&, sent = size_t (1)] (int start) mutable
                 {
                     // A host jumps between blocks: the first block from the jump's sample on.
                     if (sent < messages.size() && start >= messages[sent].atSample)
                     {
                         messages[sent].atSample = start;
                         plugin.tellPosition (positionOf (c.shape, start, messages[sent++].quarterNotes, false));
                     }
                 });

    const auto jumps = jumpsBack (audio);
    ASSERT_GE (jumps.size(), 6u) << "no repeats to check";
    for (const int jump : jumps)
        EXPECT_LE (distanceFromGrid (quarterNotesAt (messages, jump)), 2.0)
            << c.name << ": a repeat starts off the grid at sample " << jump;
}

INSTANTIATE_TEST_SUITE_P (
    Positions, LilvTempoGrid,
    ::testing::Values (GridCase{ "AtStartLikeArdour", Shape::ardour, false, false },
                       GridCase{ "InAnEmptyBlockLikeArdour", Shape::ardour, true, false },
                       GridCase{ "InAnEmptyBlockWithBeat", Shape::beatBesidesAContradictingBar, true, false },
                       GridCase{ "JumpWithoutTempoLikeArdour", Shape::ardour, false, true },
                       GridCase{ "JumpWithoutTempoWithBeat", Shape::beatBesidesAContradictingBar, false, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
