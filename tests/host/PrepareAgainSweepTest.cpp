#include "ClickSweep.h"

#include <gtest/gtest.h>

// A host prepares a playing plug-in again, at the rate it plays at, when its block
// size or its latency changes: it deactivates the plug-in and activates it again,
// which the framework's VST3 wrapper passes on as reset, releaseResources and
// prepareToPlay. The voice and what the engine recorded carry on through that, as
// do the smoothed mix and the bypass fade. Swept over every block start of a
// voice, for every kind of voice and step effect.

using namespace plinket::test;

namespace
{
void prepareAgainAt (Session& s, int64_t firstSample, int64_t moment, int newBlockSize, bool released)
{
    if (firstSample != moment)
        return;
    if (released)
        s.plugin->releaseResources();
    s.plugin->prepareToPlay (clickSampleRate, newBlockSize);
    s.blockSize = newBlockSize;
}

// At the moment, the host prepares again for `newBlockSize`, `released` first or
// not (preparing for another block size releases on its own), and plays on in blocks
// of that size.
Action prepareAgain (const char* name, int newBlockSize, bool released)
{
    return { name,
             64,
             {},
             [=] (Session& s, int64_t firstSample, int64_t moment)
             { prepareAgainAt (s, firstSample, moment, newBlockSize, released); },
             stepsAfter (3.0) };
}

// A parameter that glides or fades when it changes, changed a block before the
// host prepares again for 256-sample blocks.
Action prepareAgainWhileGliding (const char* name, ParameterKey parameter, float from, float to)
{
    return { name, 64, [=] (Session& s, int64_t) { s.set (parameter, from); },
             [=] (Session& s, int64_t firstSample, int64_t moment)
             {
                 if (holds (s, firstSample, moment - 64))
                     s.set (parameter, to);
                 prepareAgainAt (s, firstSample, moment, 256, false);
             },
             stepsAfter (3.0) };
}
} // namespace

TEST_F (ClickSweep, PreparedAgainAtTheSameRate)
{
    const auto moments = momentsAcrossTheVoice();
    expectNoCut (session, prepareAgain ("prepared again for 256-sample blocks", 256, false), allKinds(), moments);
    expectNoCut (session, prepareAgain ("released and prepared again for 64-sample blocks", 64, true), allKinds(),
                 moments);
}

// The smoothed mix and the bypass fade run on from where they were.
TEST_F (ClickSweep, WhatGlidesCarriesOnThroughAPreparation)
{
    const auto moments = momentsAcrossTheVoice();
    const std::vector<Kind> kinds{ voiceKinds[0], stepEffectKinds[0] };
    expectNoCut (session, prepareAgainWhileGliding ("mix gliding from 1 to 0.3", ParameterKey::mix, 1.0f, 0.3f), kinds,
                 moments);
    expectNoCut (session, prepareAgainWhileGliding ("bypass fading in", ParameterKey::bypass, 0.0f, 1.0f), kinds,
                 moments);
    expectNoCut (session, prepareAgainWhileGliding ("bypass fading out", ParameterKey::bypass, 1.0f, 0.0f), kinds,
                 moments);
}
