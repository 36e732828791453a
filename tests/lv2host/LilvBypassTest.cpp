#include "LilvTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plinket::lilvtest;

namespace
{
constexpr int switchAt = 48000;
constexpr int backAt = 96000;
constexpr int renderLength = 144000;
// The crossfade's length: 5 ms.
constexpr int rampSamples = 240;

enum class Switch
{
    hostEnabledPort,
    pluginBypassParameter
};

struct BypassCase
{
    const char* name;
    Switch bypassedBy;
};

// Repeats on every step, so the wet sound differs from the dry one nearly everywhere.
Stereo render (std::optional<Switch> bypassedBy, std::map<std::string, float>* valuesAfterwards = nullptr,
               int* bypassSetsSeen = nullptr)
{
    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    if (! plugin)
        return {};
    plugin.setParameter (idOf (ParameterKey::amount), 1.0f);
    plugin.setParameter (idOf (ParameterKey::declickPunch), 0.0f);
    plugin.tellPosition (lv2host::TimePosition::likeArdour (0, true, 0.0, 120.0f));

    const auto setBypass = [&] (bool on)
    {
        if (bypassedBy == Switch::hostEnabledPort)
            plugin.setEnabled (! on);
        else if (bypassedBy == Switch::pluginBypassParameter)
            plugin.setParameter (idOf (ParameterKey::bypass), on ? 1.0f : 0.0f);
    };

    auto audio = probe (renderLength);
    int bypassSets = 0;
    for (int start = 0; start < renderLength; start += 480)
    {
        if (start == switchAt || start == backAt)
            setBypass (start == switchAt);
        plugin.run (audio.left.data() + start, audio.right.data() + start, 480);
        const auto& named = plugin.setInLastBlock();
        if (start > 0 && std::find (named.begin(), named.end(), idOf (ParameterKey::bypass)) != named.end())
            ++bypassSets;
    }

    if (valuesAfterwards != nullptr)
    {
        plugin.askForValues();
        float none = 0.0f;
        plugin.run (&none, &none, 0);
        *valuesAfterwards = plugin.notifiedValues();
    }
    if (bypassSetsSeen != nullptr)
        *bypassSetsSeen = bypassSets;
    return audio;
}

class LilvBypass : public ::testing::TestWithParam<BypassCase>
{
};
} // namespace

// Either switch bypasses with the crossfade, and comes back to the very sound
// the plug-in plays unbypassed; neither moves the other.
TEST_P (LilvBypass, CrossfadesToTheDrySoundAndBack)
{
    const auto& c = GetParam();
    const auto dry = probe (renderLength);
    const auto wet = render (std::nullopt);
    std::map<std::string, float> values;
    int bypassSets = -1;
    const auto bypassed = render (c.bypassedBy, &values, &bypassSets);
    ASSERT_EQ (bypassed.size(), renderLength);

    int wetDiffersFromDry = 0;
    for (int i = 0; i < renderLength; ++i)
    {
        const auto at = (size_t) i;
        const bool inBypass = i >= switchAt && i < backAt;
        const float blend = inBypass ? std::min (1.0f, (float) (i - switchAt + 1) / rampSamples) : 0.0f;
        if (std::abs (wet.left[at] - dry.left[at]) > 1.0e-3f)
            ++wetDiffersFromDry;
        // Back from the bypass the plug-in retriggers: the wet sound is a new one.
        if (i >= backAt)
            continue;
        const float expected = wet.left[at] + (dry.left[at] - wet.left[at]) * blend;
        ASSERT_NEAR (bypassed.left[at], expected, 2.0e-4f) << c.name << " at sample " << i;
    }
    EXPECT_GT (wetDiffersFromDry, renderLength / 4) << "the settings never changed the sound";

    // The repeats return after the bypass: the sound leaves the dry signal again.
    int differsAfterReturn = 0;
    for (int i = backAt + rampSamples; i < renderLength; ++i)
        if (std::abs (bypassed.left[(size_t) i] - dry.left[(size_t) i]) > 1.0e-3f)
            ++differsAfterReturn;
    EXPECT_GT (differsAfterReturn, (renderLength - backAt) / 4) << c.name;

    // The host's bypass is not the plug-in's: the parameter stays as last set,
    // and the plug-in never announces a Bypass change of its own.
    EXPECT_FLOAT_EQ (values.at (idOf (ParameterKey::bypass)), 0.0f) << c.name;
    EXPECT_EQ (bypassSets, 0) << c.name << ": blocks whose notify port set Bypass";
}

INSTANTIATE_TEST_SUITE_P (Switches, LilvBypass,
                          ::testing::Values (BypassCase{ "HostEnabledPort", Switch::hostEnabledPort },
                                             BypassCase{ "PluginBypassParameter", Switch::pluginBypassParameter }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
