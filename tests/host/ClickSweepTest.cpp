#include "ClickSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// "Never clicks" swept rather than sampled: every action at every moment of a
// voice (one block apart, at small blocks), for every kind of voice and of step
// effect, through the built VST3 as a host plays it.
//
// One instance serves a whole family: Session::restart() hands it every take as a
// fresh instance would (ReusedInstancePlaysAsAFreshOne checks that), which keeps the
// twelve and a half thousand takes to about half a minute of one core.

using namespace plinket::test;

TEST_F (ClickSweep, ReusedInstancePlaysAsAFreshOne)
{
    const auto kind = voiceKinds[6];
    const auto action = switchAction ("bypass", ParameterKey::bypass, 1.0f, 0.0f, 7500);
    const auto moment = sweepStart + 40 * 64;
    const auto setUp = [&] (Session& s) { setUpKind (s, kind); };

    // A used instance, left bypassed with repeats off and hold on, then restarted.
    session.restart (tone, 64, setUp);
    session.set (ParameterKey::hold, 1.0f);
    session.set (ParameterKey::repeatOn, 0.0f);
    session.set (ParameterKey::bypass, 1.0f);
    session.play (100, {});

    std::vector<float> reused, fresh;
    session.restart (tone, 64, setUp);
    session.play ((int) (action.playUntil (moment) / 64),
                  [&] (Session& s, int64_t firstSample) { action.act (s, firstSample, moment); },
                  [&] (int64_t, float sample) { reused.push_back (sample); });

    Session freshSession (tone, 64);
    ASSERT_TRUE (freshSession.plugin);
    setUp (freshSession);
    freshSession.play ((int) (action.playUntil (moment) / 64),
                       [&] (Session& s, int64_t firstSample) { action.act (s, firstSample, moment); },
                       [&] (int64_t, float sample) { fresh.push_back (sample); });

    ASSERT_EQ (reused.size(), fresh.size());
    EXPECT_TRUE (std::equal (reused.begin(), reused.end(), fresh.begin()));
}

TEST_F (ClickSweep, Hold)
{
    const auto moments = momentsAcrossTheVoice();
    expectNoCut (session, switchAction ("hold on", ParameterKey::hold, 1.0f, 0.0f, 0), allKinds(), moments);
    expectNoCut (session,
                 { "hold off", 64, [] (Session& s, int64_t) { s.set (ParameterKey::hold, 1.0f); },
                   [] (Session& s, int64_t firstSample, int64_t moment)
                   {
                       if (holds (s, firstSample, moment))
                           s.set (ParameterKey::hold, 0.0f);
                   },
                   stepsAfter (3.0) },
                 allKinds(), moments);
}

// A host that loops without splitting the block that crosses the loop end: the
// block plays on past the end and the next one starts from the loop start. Loop
// ends fall 23 samples into a block, at every block of two steps' worth of loop
// lengths; one loop starts off the step grid, so its first boundary comes early.
TEST_F (ClickSweep, DawLoop)
{
    struct Loop
    {
        const char* name;
        double start; // in beats
        int64_t shortest;
        int passes;
    };
    const Loop loops[]{
        { "daw loop of 2 to 4 steps", 0.0, 2 * stepSamples, 3 },
        { "daw loop of 7 to 9 steps", 0.0, 7 * stepSamples, 2 },
        { "daw loop from 0.37 beats, 2 to 4 steps long", 0.37, 2 * stepSamples, 3 },
    };

    for (const auto& loop : loops)
    {
        std::vector<int64_t> loopLengths;
        for (int64_t length = loop.shortest + 23; length < loop.shortest + sweepLength; length += 64)
            loopLengths.push_back (length);

        const Action looping{ loop.name, 64,
                              [=] (Session& s, int64_t length)
                              {
                                  s.playHead.ppq = loop.start;
                                  s.loopStart = loop.start;
                                  s.loopEnd = loop.start + (double) length / (double) stepSamples * stepBeats;
                              },
                              [] (Session&, int64_t, int64_t) {},
                              [=] (int64_t length) { return loop.passes * length + stepSamples; } };
        expectNoCut (session, looping, allKinds(), loopLengths, loop.shortest);
    }
}

// The repeat switch flips at the moment and back a step and a half later, so each
// direction meets every moment of a voice and of a step effect.
TEST_F (ClickSweep, RepeatSwitch)
{
    const auto moments = momentsAcrossTheVoice();
    const int64_t back = 3 * stepSamples / 2;
    expectNoCut (session, switchAction ("repeat switch off and on", ParameterKey::repeatOn, 0.0f, 1.0f, back),
                 voiceKinds, moments);
    expectNoCut (session, switchAction ("repeat switch on and off", ParameterKey::repeatOn, 1.0f, 0.0f, back),
                 stepEffectKinds, moments);
}

// Bypass spans two and a half steps, so a voice that starts after it may reach back
// across it; at 16-sample blocks the fade into bypass spans fifteen blocks.
TEST_F (ClickSweep, Bypass)
{
    const auto moments = momentsAcrossTheVoice();
    const int64_t span = 5 * stepSamples / 2;
    expectNoCut (session, switchAction ("bypass", ParameterKey::bypass, 1.0f, 0.0f, span), allKinds(), moments);
    expectNoCut (session, switchAction ("bypass at 16-sample blocks", ParameterKey::bypass, 1.0f, 0.0f, span, 16),
                 allKinds(), moments);
}

TEST_F (ClickSweep, TempoChangeAndRelocation)
{
    const auto moments = momentsAcrossTheVoice();
    const Action tempoChange{ "tempo 120 to 126 BPM",
                              64,
                              {},
                              [] (Session& s, int64_t firstSample, int64_t moment)
                              {
                                  if (holds (s, firstSample, moment))
                                      s.playHead.bpm = 126.0;
                              },
                              stepsAfter (3.0) };
    expectNoCut (session, tempoChange, allKinds(), moments);

    // Off the step grid, as a click in the ruler lands.
    const Action relocation{ "relocation by 7.3 beats",
                             64,
                             {},
                             [] (Session& s, int64_t firstSample, int64_t moment)
                             {
                                 if (holds (s, firstSample, moment))
                                     s.playHead.ppq += 7.3;
                             },
                             stepsAfter (3.0) };
    expectNoCut (session, relocation, allKinds(), moments);
}

Kind withSetting (const Kind& kind, ParameterKey key, float normalised, const std::string& nameOfKind)
{
    auto changed = kind;
    changed.name = nameOfKind;
    changed.setUp = [kind, key, normalised] (Session& s)
    {
        if (kind.setUp)
            kind.setUp (s);
        s.set (key, normalised);
    };
    return changed;
}

// With no action at all: every kind as it is, then repeats that read past the end
// of their slice: roll just off zero adds the remainder of the voice to its last
// repeat, and a slice reused by a pitched-down voice is shorter than the repeats
// that read it.
TEST_F (ClickSweep, SettingsAlone)
{
    const Action steady{ "settings alone", 64, {}, [] (Session&, int64_t, int64_t) {}, stepsAfter (10.0) };
    expectNoCut (session, steady, allKinds(), { 0 }, 0);

    std::vector<Kind> rolled;
    for (const float roll : { -0.1f, -0.03f, -0.01f, 0.01f, 0.03f, 0.1f })
        for (const auto& kind : voiceKinds)
            rolled.push_back (withSetting (kind, ParameterKey::roll, bipolar (roll),
                                           std::string (kind.name) + ", roll " + juce::String (roll, 2).toStdString()));
    expectNoCut (session, steady, rolled, { 0 }, 0);

    std::vector<Kind> pitchedDown;
    for (const float pitch : { 0.25f, 0.4f, 0.45f })
        pitchedDown.push_back (
            withSetting (voiceKinds[0], ParameterKey::pitch, pitch, "pitch " + juce::String (pitch, 2).toStdString()));
    expectNoCut (session,
                 switchAction ("repeats lowered from 16 to 1", ParameterKey::repeats, repeatsOf (1), repeatsOf (16), 0),
                 pitchedDown, momentsAcrossTheVoice());
}

// The clock limits a tempo beyond its range instead of replacing it: the host's
// position then still moves as the clock expects, and repeats play as they do just
// inside the range.
TEST_F (ClickSweep, RepeatsPlayAtTemposBeyondTheClockRange)
{
    const auto shareChanged = [&] (double bpm)
    {
        session.restart (tone, 64, {});
        session.playHead.bpm = bpm;
        int64_t changed = 0;
        session.play (1500, {},
                      [&] (int64_t index, float sample)
                      { changed += std::abs (sample - tone.at (index)) > 1.0e-3f ? 1 : 0; });
        EXPECT_LE (session.largestStep, allowedStep (voiceKinds[0]))
            << bpm << " BPM, at sample " << session.largestStepAt;
        return (double) changed / (double) session.played;
    };

    const double inRange = shareChanged (990.0);
    EXPECT_GT (inRange, 0.5);
    for (const double bpm : { 999.0, 1200.0, 5000.0 })
        EXPECT_GT (shareChanged (bpm), 0.5 * inRange) << bpm << " BPM";
}

// A trigger that waits for the next boundary (asked for late in a step) belongs to
// the moment it was asked for: when something else takes its place before the
// boundary, no voice may start there that Amount 0 would not start.
TEST_F (ClickSweep, AWaitingTriggerDiesWithWhatReplacedIt)
{
    const int64_t lateInStep = sweepStart + 2000;
    struct Replacement
    {
        const char* name;
        Session::BlockAction act;
        int64_t quietFrom;
    };
    const Replacement replacements[]{
        { "a relocation whose dice say no",
          [=] (Session& s, int64_t firstSample)
          {
              if (holds (s, firstSample, lateInStep + 512))
                  s.playHead.ppq += 7.3;
          },
          lateInStep + 512 },
        { "repeats switched off and on again",
          [=] (Session& s, int64_t firstSample)
          {
              if (holds (s, firstSample, lateInStep + 512))
                  s.set (ParameterKey::repeatOn, 0.0f);
              if (holds (s, firstSample, lateInStep + 3 * stepSamples))
                  s.set (ParameterKey::repeatOn, 1.0f);
          },
          lateInStep + 512 },
    };

    for (const auto& replacement : replacements)
    {
        SCOPED_TRACE (replacement.name);
        session.restart (tone, 64,
                         [] (Session& s)
                         {
                             setUpKind (s, voiceKinds[0]);
                             s.set (ParameterKey::amount, 0.0f);
                         });
        int64_t firstChanged = -1;
        session.play ((int) ((lateInStep + 8 * stepSamples) / 64),
                      [&] (Session& s, int64_t firstSample)
                      {
                          // Hold tapped late in a step: its voice waits for the boundary.
                          if (holds (s, firstSample, lateInStep))
                              s.set (ParameterKey::hold, 1.0f);
                          if (holds (s, firstSample, lateInStep + 64))
                              s.set (ParameterKey::hold, 0.0f);
                          replacement.act (s, firstSample);
                      },
                      [&] (int64_t index, float sample)
                      {
                          if (firstChanged < 0 && index >= replacement.quietFrom
                              && std::abs (sample - tone.at (index)) > 1.0e-6f)
                              firstChanged = index;
                      });
        EXPECT_EQ (firstChanged, -1) << "a voice started at sample " << firstChanged;
    }
}

// An accelerando brings each boundary a little early, so a voice's last repeat is
// handed to its tail a few samples before its end: the tail must carry on exactly
// what the repeat plays, silent where a snipped repeat is silent, and reading the
// slice a pitched voice reuses rather than the one it records. The tempo rises at
// every rate that brings a boundary early by anything up to the shortest fade.
TEST_F (ClickSweep, AccelerandoHandsRepeatsToTheirTails)
{
    std::vector<int64_t> bpmPerMinute;
    for (int64_t rise = 10; rise <= 2000; rise += 10)
        bpmPerMinute.push_back (rise);

    const Action accelerando{ "accelerando",
                              64,
                              {},
                              [] (Session& s, int64_t firstSample, int64_t rise) {
                                  s.playHead.bpm =
                                      120.0 + (double) rise * (double) firstSample / (60.0 * clickSampleRate);
                              },
                              [] (int64_t) { return 12 * stepSamples; } };

    auto snipped = withSetting (voiceKinds[0], ParameterKey::snip, 0.5f, "snipped");
    snipped.fallsSilent = true;
    auto reusedSlice = withSetting (voiceKinds[1], ParameterKey::repeats, repeatsOf (1), "pitched, one repeat, held");
    reusedSlice.setUp = [setUp = reusedSlice.setUp] (Session& s)
    {
        setUp (s);
        s.set (ParameterKey::hold, 1.0f);
    };
    expectNoCut (session, accelerando, { snipped, reusedSlice }, bpmPerMinute, 0);
}
