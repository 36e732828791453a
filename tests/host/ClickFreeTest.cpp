#include "ClickSession.h"

#include <gtest/gtest.h>

#include <functional>

using plinket::test::Session;
using plinket::test::Tone;

namespace
{
constexpr int stepSamples = 12000; // "1/8" at 120 BPM

const Tone tones[]{ { 231.7, 0.5f }, { 97.3, 0.8f }, { 1234.5, 0.25f } };

struct ClickCase
{
    const char* name;
    int blockSize;
    int blocks;
    std::function<void (Session&)> setUp;
    std::function<void (Session&, int64_t firstSample)> beforeBlock;
};

// Voices start on every other step and replay their slice through the step after;
// step 3 (samples 36000 to 48000) is such a replay.
constexpr int64_t replayStep = 3 * stepSamples;

// Switches a parameter on at the start of the block that holds sample `onAt`, and
// off again at the start of the one that holds `offAt`.
std::function<void (Session&, int64_t)> switchAt (ParameterKey key, int64_t onAt, int64_t offAt = -1)
{
    return [=] (Session& session, int64_t firstSample)
    {
        const auto inBlock = [&] (int64_t sample)
        { return sample >= firstSample && sample < firstSample + session.blockSize; };
        if (inBlock (onAt))
            session.set (key, 1.0f);
        if (inBlock (offAt))
            session.set (key, 0.0f);
    };
}

const ClickCase clickCases[]{
    { "hold on early in a replay", 500, 120, {}, switchAt (ParameterKey::hold, replayStep + 2000) },
    { "hold on late in a replay, starting at the next boundary",
      500,
      120,
      {},
      switchAt (ParameterKey::hold, replayStep + 8000) },
    { "hold off in a replay", 500, 160, {}, switchAt (ParameterKey::hold, replayStep + 2000, 5 * stepSamples + 3000) },
    { "a loop whose end falls on a block start", 500, 420, [] (Session& s) { s.loopEnd = 7.75; }, {} },
    { "a loop whose end falls inside a block", 500, 420, [] (Session& s) { s.loopEnd = 7.7; }, {} },
    { "a relocation inside a replay",
      500,
      120,
      {},
      [] (Session& s, int64_t firstSample)
      {
          if (firstSample == replayStep + 3500)
              s.playHead.ppq = 40.3;
      } },
    // Small blocks, so that the retriggers of the fade into bypass and of the first
    // block after it land while the bypass crossfade still lets the engine through.
    // Bypass ends late in a step: a voice that started early in it would replay a
    // slice reaching back into the bypassed stretch, which the ring never recorded.
    { "bypass on early in a replay",
      64,
      1800,
      {},
      switchAt (ParameterKey::bypass, replayStep + 2000, 7 * stepSamples + 8000) },
    { "bypass on late in a replay",
      64,
      1800,
      {},
      switchAt (ParameterKey::bypass, replayStep + 8000, 5 * stepSamples + 8000) },
    { "tape repeats with full declick",
      500,
      240,
      [] (Session& s)
      {
          s.set (ParameterKey::tape, 1.0f);
          s.set (ParameterKey::declickPunch, 0.0f);
      },
      {} },
};

// The largest sample-to-sample step of a sine crossfaded with itself at another
// phase grows by at most twice its level over the crossfade's length; anything
// beyond that is a cut.
float allowedStep (const Tone& tone)
{
    return 1.3f * tone.largestStep() + 2.0f * tone.level / 144.0f;
}
} // namespace

TEST (ClickFree, NoCutIsSteeperThanTheInputItself)
{
    for (const auto& tone : tones)
    {
        for (const auto& clickCase : clickCases)
        {
            SCOPED_TRACE (std::string (clickCase.name) + " at " + std::to_string (tone.frequency) + " Hz");
            Session session (tone, clickCase.blockSize);
            ASSERT_TRUE (session.plugin);
            if (clickCase.setUp)
                clickCase.setUp (session);

            session.play (clickCase.blocks, clickCase.beforeBlock);

            EXPECT_LE (session.largestStep, allowedStep (tone)) << "at sample " << session.largestStepAt;
        }
    }
}
