#include "ClickSweep.h"

#include "core/ParameterTable.h"
#include "engine/EngineMath.h"
#include "presets/FactoryPresetBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// "Never clicks" under a producer's hands: every control stepped while a voice or a
// step effect plays, every factory preset loaded over every other while it plays
// (as a project restore and as the preset menu does it), and seeded random
// automation of every control, through the built VST3 as a host plays it.
//
// A control's own sound may be steeper than the plain tone's: the allowance follows
// the fastest read, the crush, the punch boost and the output gain the settings
// reach on either side of the change.

using namespace plinket::test;

namespace
{
// Plain values by parameter, in the parameter's own units.
using Values = std::map<ParameterKey, float>;

float normalised (ParameterKey key, float value)
{
    const auto& row = parameterRow (key);
    return (juce::jlimit (row.minimum, row.maximum, value) - row.minimum) / (row.maximum - row.minimum);
}

float plain (ParameterKey key, float normalisedValue)
{
    const auto& row = parameterRow (key);
    return row.minimum + normalisedValue * (row.maximum - row.minimum);
}

float valueIn (const Values& values, ParameterKey key)
{
    const auto found = values.find (key);
    return found != values.end() ? found->second : parameterRow (key).defaultValue;
}

void setPlain (Session& session, ParameterKey key, float value)
{
    session.set (key, normalised (key, value));
}

// What the kind allows its own sound, raised to what its settings reach in any of
// the sets of values it meets. A voice keeps the pitch it started with while its
// repeats take a later glide, so the fastest pitch and glide combine.
Kind reaching (const Kind& base, const Values& kindValues, const std::vector<Values>& reached)
{
    auto kind = base;
    double fastestPitch = 1.0, fastestGlide = 1.0;
    float strongestPunch = 0.0f, loudestGain = 0.0f;
    for (const auto& values : reached)
    {
        auto all = kindValues;
        for (const auto& [key, value] : values)
            all[key] = value;

        fastestPitch = std::max (fastestPitch, ratioOf (semitonesOf (valueIn (all, ParameterKey::pitch))));
        fastestGlide = std::max (fastestGlide, std::pow (2.0, std::max (0.0f, valueIn (all, ParameterKey::glide))));

        const float crush = valueIn (all, ParameterKey::crush);
        if (crush > 0.0f)
        {
            kind.crushHold = std::max (kind.crushHold, (int) std::ceil (1.0 + 23.0 * std::pow (crush, 1.5)));
            kind.crushQuantum = std::max (kind.crushQuantum, std::pow (2.0f, -(11.0f - 7.0f * crush)));
        }

        strongestPunch = std::max (strongestPunch, 2.0f * valueIn (all, ParameterKey::declickPunch) - 1.0f);
        loudestGain = std::max (loudestGain, std::pow (10.0f, 0.05f * valueIn (all, ParameterKey::gain)));

        // Snip, fade, the filter, the tape and a lowered output gain leave long
        // stretches quiet by design.
        for (const auto key : { ParameterKey::snip, ParameterKey::fade, ParameterKey::filter, ParameterKey::tape })
            kind.fallsSilent =
                kind.fallsSilent || ! juce::exactlyEqual (valueIn (all, key), parameterRow (key).defaultValue);
        kind.fallsSilent = kind.fallsSilent || valueIn (all, ParameterKey::gain) < 0.0f;
    }
    kind.fastestRead = std::max (kind.fastestRead, fastestPitch * fastestGlide);
    kind.levelScale = (1.0f + strongestPunch) * loudestGain;
    return kind;
}

// The kinds the controls are moved over, with the values that make them.
struct BaseKind
{
    Kind kind;
    Values values;
};

const std::vector<BaseKind>& baseKinds()
{
    static const std::vector<BaseKind> kinds{
        { voiceKinds[0], {} },
        { stepEffectKinds[1], { { ParameterKey::reverse, 1.0f } } },
    };
    return kinds;
}

struct ControlStep
{
    float from; // normalised
    float to;
    bool backAfterABlock = false;
};

// End to end both ways, and from the middle to either end and back: the middle is
// where a bipolar control does nothing; and there and back within a moment, which
// leaves a stage that holds something (crush) off only briefly.
constexpr std::array<ControlStep, 8> controlSteps{ { { 0.0f, 1.0f },
                                                     { 1.0f, 0.0f },
                                                     { 0.5f, 0.0f },
                                                     { 0.5f, 1.0f },
                                                     { 0.0f, 0.5f },
                                                     { 1.0f, 0.5f },
                                                     { 0.0f, 1.0f, true },
                                                     { 1.0f, 0.0f, true } } };

std::string describeStep (const ParameterRow& row, const ControlStep& step)
{
    return toJuceString (row.name).toStdString() + " " + juce::String (step.from, 1).toStdString() + " -> "
           + juce::String (step.to, 1).toStdString() + (step.backAfterABlock ? " and back" : "");
}

// The step in the controls that a voice or step effect acts on would let through
// what it cuts; the ones that only decide what starts next are stepped too.
TEST (ControlSweep, EveryControlSteppedWhileItPlays)
{
    Session session;
    ASSERT_TRUE (session.plugin);
    const auto moments = momentsAcrossTheVoice();

    for (const auto& base : baseKinds())
        for (const auto& row : parameterTable)
        {
            if (row.key == ParameterKey::bypass || row.key == ParameterKey::repeatOn)
                continue; // their own sweeps cover every moment of both

            for (const auto& step : controlSteps)
            {
                const auto key = row.key;
                const Action action{ describeStep (row, step).c_str(), 64,
                                     [=] (Session& s, int64_t) { setPlain (s, key, plain (key, step.from)); },
                                     [=] (Session& s, int64_t firstSample, int64_t moment)
                                     {
                                         if (holds (s, firstSample, moment))
                                             setPlain (s, key, plain (key, step.to));
                                         if (step.backAfterABlock && holds (s, firstSample, moment + s.blockSize))
                                             setPlain (s, key, plain (key, step.from));
                                     },
                                     stepsAfter (3.0) };
                const auto kind = reaching (base.kind, base.values,
                                            { { { key, plain (key, step.from) } }, { { key, plain (key, step.to) } } });
                expectNoCut (session, action, { kind }, moments);
            }
        }
}

// Every preset parameter at its default, then what the preset sets.
Values valuesOf (const FactoryPreset& preset)
{
    Values values;
    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            values[row.key] = row.defaultValue;
    for (const auto& setting : preset.settings)
        values[setting.parameter] = setting.value;
    return values;
}

void setAll (Session& session, const Values& values)
{
    for (const auto& [key, value] : values)
        setPlain (session, key, value);
}

// A project's state holding a preset, as a host stores it.
juce::MemoryBlock stateHolding (const Values& values)
{
    Session maker;
    setAll (maker, values);
    juce::MemoryBlock state;
    maker.plugin->getStateInformation (state);
    return state;
}

// How a preset reaches a playing instance: a host restoring a project's state,
// or the preset menu setting every parameter between two blocks, or, as the
// message thread may set them while a block plays, across two blocks.
enum class PresetLoad
{
    stateRestore,
    menu,
    menuAcrossTwoBlocks
};

// One bar at 120 BPM: the factory presets' voices last at most that long.
constexpr int64_t barSamples = 96000;

TEST (ControlSweep, EveryFactoryPresetLoadedWhileAnotherPlays)
{
    Session session;
    ASSERT_TRUE (session.plugin);

    const auto& bank = getFactoryPresetBank();
    std::vector<juce::MemoryBlock> states;
    for (const auto& preset : bank)
        states.push_back (stateHolding (valuesOf (preset)));

    // The moments walk across a bar in steps no rate divides, so that over all the
    // pairs every part of a voice meets a load.
    int64_t take = 0;
    for (size_t playing = 0; playing < bank.size(); ++playing)
        for (size_t loaded = 0; loaded < bank.size(); ++loaded)
            for (const auto load : { PresetLoad::stateRestore, PresetLoad::menu, PresetLoad::menuAcrossTwoBlocks })
            {
                if (loaded == playing)
                    continue;

                const auto playingValues = valuesOf (bank[playing]);
                const auto loadedValues = valuesOf (bank[loaded]);
                const int64_t moment = barSamples + (take++ * 37 * 64) % barSamples;
                const auto* state = &states[loaded];
                const auto name = std::string (bank[loaded].name) + " loaded over " + bank[playing].name
                                  + (load == PresetLoad::stateRestore ? " (state)" : " (menu)");

                const Action action{
                    name, 64, [=] (Session& s, int64_t) { setAll (s, playingValues); },
                    [=] (Session& s, int64_t firstSample, int64_t at)
                    {
                        if (holds (s, firstSample, at))
                        {
                            if (load == PresetLoad::stateRestore)
                                s.plugin->setStateInformation (state->getData(), (int) state->getSize());
                            else
                                for (const auto& [key, value] : loadedValues)
                                    if (load == PresetLoad::menu || key < ParameterKey::glide)
                                        setPlain (s, key, value);
                        }
                        if (load == PresetLoad::menuAcrossTwoBlocks && holds (s, firstSample, at + s.blockSize))
                            for (const auto& [key, value] : loadedValues)
                                if (key >= ParameterKey::glide)
                                    setPlain (s, key, value);
                    },
                    [] (int64_t at) { return at + barSamples; }
                };
                expectNoCut (session, action, { reaching (voiceKinds[0], {}, { playingValues, loadedValues }) },
                             { moment }, 0);
            }
}

// Seeded random automation: in each take, every few blocks a control jumps to a
// random value, in both modes.
TEST (ControlSweep, RandomAutomationOfEveryControl)
{
    Session session;
    ASSERT_TRUE (session.plugin);

    struct Jump
    {
        int64_t at;
        ParameterKey key;
        float value;
    };

    for (int64_t seed = 1; seed <= 160; ++seed)
    {
        juce::Random random (seed);
        const auto& base = baseKinds()[(size_t) seed % baseKinds().size()];

        std::vector<Jump> jumps;
        auto current = base.values;
        std::vector<Values> reached{ current };
        for (int64_t at = 2 * stepSamples; at < 12 * stepSamples; at += 64 * (1 + random.nextInt (24)))
        {
            const auto& row = parameterTable[(size_t) random.nextInt ((int) parameterCount)];
            if (row.key == ParameterKey::bypass)
                continue;
            jumps.push_back ({ at, row.key, plain (row.key, random.nextFloat()) });
            current[row.key] = jumps.back().value;
            reached.push_back (current);
        }

        const Action automation{ "random automation, seed " + std::to_string (seed),
                                 64,
                                 {},
                                 [=] (Session& s, int64_t firstSample, int64_t)
                                 {
                                     for (const auto& jump : jumps)
                                         if (holds (s, firstSample, jump.at))
                                             setPlain (s, jump.key, jump.value);
                                 },
                                 [] (int64_t) { return 14 * stepSamples; } };
        expectNoCut (session, automation, { reaching (base.kind, base.values, reached) }, { seed }, 0);
    }
}
} // namespace
