/*
 * Turns engine settings into per-sample shaping values. prepare fixes the constants that depend on
 * the sample rate and must run before follow, which derives the declick, punch, crush and switch
 * states from each settings update.
 */
#include "Shaping.h"

#include "DeclickPunch.h"
#include "EngineTiming.h"

#include <algorithm>
#include <cmath>

void Shaping::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    baseFadeLength = engineTiming::shortestFadeLength (sampleRate);
    fadeLength = baseFadeLength;
    // This is a per-sample decay factor, so the punch envelope falls to 1/e after
    // punchDecaySeconds.
    punchDecay = (float) std::exp (-1.0 / (sampleRate * engineTiming::punchDecaySeconds));
    amounts.prepare (sampleRate);
}

void Shaping::follow (const EngineSettings& settings) noexcept
{
    const float declick = settings.declick;
    declickOn = declick > declickPunch::off;
    declickWindow = std::max (8, (int) std::lround ((declick * engineTiming::declickWindowSpanSeconds
                                                     + engineTiming::shortestDeclickWindowSeconds)
                                                    * sampleRate));
    fadeLength = declickOn ? std::max (baseFadeLength, declickWindow) : baseFadeLength;

    const float punchAmount = settings.punch;
    punchOn = punchAmount > declickPunch::off;
    // The attack shrinks from baseFadeLength at punch 0 to 30% of it at punch 1, but never below
    // the shortest attack.
    punchAttack = std::max ((int) (sampleRate * engineTiming::shortestPunchAttackSeconds),
                            (int) std::lround ((1.0f - 0.7f * punchAmount) * (float) baseFadeLength));

    glideOn = engages (settings.glide);
    tapeOn = engages (settings.tape);
    rollOn = engages (settings.roll);
    lengthOrRoll = settings.length != SliceLength::automatic || rollOn;
    snipOn = engages (settings.snip);

    const float crushAmount = settings.crush;
    crushOn = engages (crushAmount);
    // These are recomputed only when crush changes. Crush 0 gives step 1 and 2048 levels, taking a
    // fresh sample each time; crush 1 gives step 1/24 and 16 levels.
    if (! juce::exactlyEqual (crushAmount, crushFollowed))
    {
        crushFollowed = crushAmount;
        crushStep = 1.0 / (std::pow ((double) crushAmount, 1.5) * 23.0 + 1.0);
        crushLevels = (float) std::pow (2.0, 11.0 - 7.0 * crushAmount);
    }

    amounts.follow (settings.fade, punchAmount, settings.filter);
}
