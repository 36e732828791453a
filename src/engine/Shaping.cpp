#include "Shaping.h"

#include "DeclickPunch.h"
#include "EngineMath.h"
#include "EngineTiming.h"

#include <algorithm>
#include <cmath>

void Shaping::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    baseFadeLength = engineTiming::shortestFadeLength (sampleRate);
    fadeLength = baseFadeLength;
    punchDecay = (float) std::exp (-1.0 / (sampleRate * engineTiming::punchDecaySeconds));
    amounts.prepare (sampleRate);
}

void Shaping::follow (const EngineSettings& settings) noexcept
{
    const float declick = limited (settings.declick, 0.0f, 1.0f);
    declickOn = declick > declickPunch::off;
    declickWindow = std::max (8, (int) std::lround ((declick * engineTiming::declickWindowSpanSeconds
                                                     + engineTiming::shortestDeclickWindowSeconds)
                                                    * sampleRate));
    fadeLength = declickOn ? std::max (baseFadeLength, declickWindow) : baseFadeLength;

    const float punchAmount = limited (settings.punch, 0.0f, 1.0f);
    punchOn = punchAmount > declickPunch::off;
    punchAttack = std::max ((int) (sampleRate * engineTiming::shortestPunchAttackSeconds),
                            (int) std::lround ((1.0f - 0.7f * punchAmount) * (float) baseFadeLength));

    glideOn = engages (settings.glide);
    tapeOn = settings.tape > engagedAbove;
    rollOn = engages (settings.roll);
    lengthOrRoll = settings.length != SliceLength::automatic || rollOn;
    snipOn = settings.snip > engagedAbove;

    const float crushAmount = limited (settings.crush, 0.0f, 1.0f);
    crushOn = crushAmount > engagedAbove;
    if (! juce::exactlyEqual (crushAmount, crushFollowed))
    {
        crushFollowed = crushAmount;
        crushStep = 1.0 / (std::pow ((double) crushAmount, 1.5) * 23.0 + 1.0);
        crushLevels = (float) std::pow (2.0, 11.0 - 7.0 * crushAmount);
    }

    amounts.follow (settings.fade, punchAmount, settings.filter);
}
