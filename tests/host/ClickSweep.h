#pragma once

#include "ClickSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

// What the click sweeps share: the tone and the step grid they play, every kind of
// voice and of step effect with the steepest step its own sound may take, and a
// sweep of one action over moments across a voice, each take on a reused instance.
namespace plinket::test
{
inline const Tone tone{ 231.7, 0.5f };

// "1/32" at 120 BPM: short steps keep a sweep over every block of a voice cheap.
inline constexpr double stepBeats = 0.125;
inline constexpr int64_t stepSamples = 3000;
inline constexpr float thirtySecondRate = 3.0f / 6.0f;

// Voices start at the top, then every other step; the sweep covers the voice that
// starts at step 4: its live pass (step 4) and its replays (step 5).
inline constexpr int64_t sweepStart = 4 * stepSamples;
inline constexpr int64_t sweepLength = 2 * stepSamples;

// The engine's shortest crossfade (3 ms): no dry gate, repeat fade, release or
// window is shorter.
inline constexpr int shortestFade = 144;

// As a host's automation lane sends values: normalised to 0..1.
inline constexpr float bipolar (float value)
{
    return 0.5f * (value + 1.0f);
}

inline constexpr float repeatsOf (int count)
{
    return (float) (count - 1) / 15.0f;
}

// A kind of voice (repeats on) or of step effect (repeats off), with how much
// steeper than the input its own sound may be: a faster read steepens the tone,
// and crush holds a value for a few samples and rounds it to its levels.
struct Kind
{
    std::string name;
    bool repeatOn;
    std::function<void (Session&)> setUp;
    double fastestRead = 1.0;
    int crushHold = 1;
    float crushQuantum = 0.0f;
    bool fallsSilent = false; // a tape stop ends in silence
    float levelScale = 1.0f;  // the punch boost and output gain it plays at
};

inline const double upRatio = std::pow (2.0, 0.5);    // Pitch 0.75 is +6 semitones
inline const double glideRatio = std::pow (2.0, 0.6); // the last repeat of Glide 0.6

// Crush 0.25 renews its held value every 1 + 23 * 0.25^1.5 = 3.9 samples, at
// 2^(11 - 7 * 0.25) levels per unit.
inline const int crushHold = 4;
inline const float crushQuantum = std::pow (2.0f, -(11.0f - 7.0f * 0.25f));

inline std::function<void (Session&)> setting (ParameterKey key, float normalised)
{
    return [=] (Session& s) { s.set (key, normalised); };
}

inline const std::vector<Kind> voiceKinds{
    { "plain", true, {} },
    { "pitched up", true, setting (ParameterKey::pitch, 0.75f), upRatio },
    { "pitched down", true, setting (ParameterKey::pitch, 0.25f) },
    { "reversed", true, setting (ParameterKey::reverse, 1.0f) },
    { "tape", true, setting (ParameterKey::tape, 1.0f), 1.0, 1, 0.0f, true },
    { "glide", true, setting (ParameterKey::glide, bipolar (0.6f)), glideRatio },
    { "crush", true, setting (ParameterKey::crush, 0.25f), 1.0, crushHold, crushQuantum },
    { "filter", true, setting (ParameterKey::filter, bipolar (-0.6f)) },
    // Full declick: longer fades, and the click scan's dips in every repeat.
    { "declick", true, setting (ParameterKey::declickPunch, 0.0f) },
};

inline const std::vector<Kind> stepEffectKinds{
    { "step tape", false, setting (ParameterKey::tape, 1.0f), 1.0, 1, 0.0f, true },
    { "step reverse", false, setting (ParameterKey::reverse, 1.0f) },
    { "step pitch", false, setting (ParameterKey::pitch, 0.75f), upRatio },
    { "step filter sweep", false, setting (ParameterKey::filter, bipolar (-0.6f)) },
};

inline std::vector<Kind> allKinds()
{
    auto kinds = voiceKinds;
    kinds.insert (kinds.end(), stepEffectKinds.begin(), stepEffectKinds.end());
    return kinds;
}

// The steepest step the kind's own sound may take, plus what a crossfade of the
// shortest fade may add: its raised-cosine weight turns by at most pi/(2 * fade)
// per sample, between two copies of the tone that differ by at most twice the level;
// all of it raised by a punch boost or an output gain.
inline float allowedStep (const Kind& kind)
{
    const float ownStep = tone.largestStep() * (float) kind.fastestRead * (float) kind.crushHold + kind.crushQuantum;
    return (ownStep + std::numbers::pi_v<float> * tone.level / (float) shortestFade) * kind.levelScale;
}

// Fades and crossfades pass through silence, the declick's dips around a sharp step
// in the slice for up to about 270 samples; a gap longer than the declick window
// (8 ms) means a voice read what was never played: a ring cell not yet written,
// which holds silence here and ten seconds ago in a session. Gaps count once the
// ring holds two steps, all that any replay reaches back.
inline constexpr int longestGap = 384;
inline constexpr int64_t gapsCountFrom = 2 * stepSamples;

inline void setUpKind (Session& session, const Kind& kind)
{
    session.set (ParameterKey::rate, thirtySecondRate);
    session.set (ParameterKey::reverse, 0.0f);
    if (kind.setUp)
        kind.setUp (session);
    session.set (ParameterKey::repeatOn, kind.repeatOn ? 1.0f : 0.0f);
}

inline bool holds (const Session& session, int64_t firstSample, int64_t sample)
{
    return sample >= firstSample && sample < firstSample + session.blockSize;
}

// One action, taken at a moment swept across the voice.
struct Action
{
    std::string name;
    int blockSize;
    std::function<void (Session&, int64_t moment)> setUp;
    std::function<void (Session&, int64_t firstSample, int64_t moment)> act;
    std::function<int64_t (int64_t moment)> playUntil;
};

inline std::function<int64_t (int64_t)> stepsAfter (double steps)
{
    return [=] (int64_t moment) { return moment + (int64_t) (steps * (double) stepSamples); };
}

// Switches a parameter at the moment, and back `backAfter` samples later if given.
inline Action switchAction (const char* name, ParameterKey parameter, float to, float back, int64_t backAfter,
                            int blockSize = 64)
{
    return { name, blockSize, [=] (Session& s, int64_t) { s.set (parameter, back); },
             [=] (Session& s, int64_t firstSample, int64_t moment)
             {
                 if (holds (s, firstSample, moment))
                     s.set (parameter, to);
                 if (backAfter > 0 && holds (s, firstSample, moment + backAfter))
                     s.set (parameter, back);
             },
             stepsAfter ((double) backAfter / (double) stepSamples + 3.0) };
}

struct Finding
{
    int64_t moment;
    float ratio;
    int64_t at;
    double offsetInStep;
    int gap = 0;
    int64_t gapEnd = -1;
};

struct Sweep
{
    std::vector<Finding> failing;
    Finding worst{ -1, 0.0f, -1, 0.0 };
    int takes = 0;
};

inline Sweep sweep (Session& session, const Action& action, const Kind& kind, const std::vector<int64_t>& moments)
{
    Sweep result;
    for (const auto moment : moments)
    {
        session.restart (tone, action.blockSize,
                         [&] (Session& s)
                         {
                             setUpKind (s, kind);
                             if (action.setUp)
                                 action.setUp (s, moment);
                         });
        session.watchGapsFrom = gapsCountFrom;
        session.playUntil (action.playUntil (moment),
                           [&] (Session& s, int64_t firstSample) { action.act (s, firstSample, moment); });

        Finding finding{ moment, session.largestStep / allowedStep (kind), session.largestStepAt,
                         session.largestStepOffsetInStep (stepBeats) };
        if (! kind.fallsSilent && session.longestQuietRun > longestGap)
        {
            finding.gap = session.longestQuietRun;
            finding.gapEnd = session.longestQuietRunEnd;
        }
        if (finding.ratio > 1.0f || finding.gap > 0)
            result.failing.push_back (finding);
        if (finding.ratio > result.worst.ratio)
            result.worst = finding;
        ++result.takes;
    }
    return result;
}

// Every block start of the swept voice (a host changes parameters at block starts).
inline std::vector<int64_t> momentsAcrossTheVoice()
{
    constexpr int64_t stride = 64;
    std::vector<int64_t> moments;
    for (int64_t moment = (sweepStart + stride - 1) / stride * stride; moment < sweepStart + sweepLength;
         moment += stride)
        moments.push_back (moment);
    return moments;
}

// One line per failing moment: where in the swept voice it acted, how far past the
// allowance the steepest step went, and where that step fell.
inline std::string describe (const Sweep& result, int64_t momentOrigin)
{
    std::ostringstream text;
    text.precision (3);
    text << result.failing.size() << " of " << result.takes << " moments fail; worst " << result.worst.ratio
         << "x the allowance, acting at +" << (result.worst.moment - momentOrigin) << ", at sample " << result.worst.at
         << " (" << (result.worst.at - result.worst.moment) << " after acting, " << (int64_t) result.worst.offsetInStep
         << " into its step)\n  moment:ratio@sample";
    for (const auto& finding : result.failing)
        text << ' ' << (finding.moment - momentOrigin) << ':' << finding.ratio << '@' << finding.at;
    for (const auto& finding : result.failing)
        if (finding.gap > 0)
            text << "\n  GAP: acting at +" << (finding.moment - momentOrigin) << ", " << finding.gap
                 << " samples below " << Session::quietLevel << " ending at sample " << finding.gapEnd;
    return text.str();
}

inline void expectNoCut (Session& session, const Action& action, const std::vector<Kind>& kinds,
                         const std::vector<int64_t>& moments, int64_t momentOrigin = sweepStart)
{
    for (const auto& kind : kinds)
    {
        const auto result = sweep (session, action, kind, moments);
        if (! result.failing.empty())
            ADD_FAILURE() << "CUT | " << action.name << " | " << kind.name << " | " << describe (result, momentOrigin);
    }
}

class ClickSweep : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (session.plugin); }

    Session session;
};
} // namespace plinket::test
