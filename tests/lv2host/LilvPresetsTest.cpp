#include "LilvTestSupport.h"
#include "core/ParameterTable.h"
#include "presets/FactoryPresetBank.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plinket::lilvtest;

namespace
{
constexpr int renderLength = 3 * (int) sampleRate;
const std::vector<int> blockSizes{ 512, 300 };

// What the preset bar sets when it loads a factory preset: every parameter
// presets carry, to the value the bank lists or else to its default.
std::map<std::string, float> presetBarValues (const FactoryPreset& preset)
{
    std::map<std::string, float> values;
    for (const auto& row : parameterTable)
        if (row.isCarriedByPresets())
            values[idOf (row.key)] = row.defaultValue;
    for (const auto& setting : preset.settings)
        values[idOf (setting.parameter)] = setting.value;
    return values;
}

// A host's session before the preset is chosen: every parameter away from its
// default and from the bank's values, the plug-in's own bypass among them, so
// a preset that leaves out a parameter it carries, or sets one it does not,
// shows.
void moveEveryParameter (lv2host::Instance& plugin)
{
    for (const auto& row : parameterTable)
        plugin.setParameter (
            idOf (row.key), row.key == ParameterKey::bypass ? 1.0f : row.minimum + 0.37f * (row.maximum - row.minimum));
    plugin.run (nullptr, nullptr, 0);
}

Stereo render (lv2host::Instance& plugin)
{
    auto audio = probe (renderLength);
    plugin.tellPosition (lv2host::TimePosition::likeArdour (0, true, 0.0, 120.0f));
    runInBlocks (plugin, audio, blockSizes);
    return audio;
}

const FactoryPreset& bankPreset (const std::string& name)
{
    const auto& bank = getFactoryPresetBank();
    return *std::find_if (bank.begin(), bank.end(), [&] (const auto& p) { return name == p.name; });
}
} // namespace

// What a host without the plug-in's window offers: the factory presets in its
// own preset menu, and the plug-in among the delays.
TEST (LilvPresets, TheHostListsTheFactoryPresetsAndFilesThePluginWithTheDelays)
{
    const auto world = lv2host::World::load (bundlePath());
    std::vector<std::string> listed;
    for (const auto& preset : world->presets (pluginUri()))
        listed.push_back (preset.label);
    std::sort (listed.begin(), listed.end());

    std::vector<std::string> bank;
    for (const auto& name : getFactoryPresetNames())
        bank.push_back (name.toStdString());
    std::sort (bank.begin(), bank.end());

    EXPECT_EQ (listed, bank);
    EXPECT_EQ (world->pluginClass (pluginUri()), "http://lv2plug.in/ns/lv2core#DelayPlugin");
}

class LilvFactoryPreset : public ::testing::TestWithParam<std::string>
{
};

// Chosen in the host's menu, a preset sets what the preset bar sets and leaves
// the rest, and sounds as those values set one by one by the host do.
TEST_P (LilvFactoryPreset, SetsWhatThePresetBarLoadsAndRendersAsThoseValues)
{
    const auto world = lv2host::World::load (bundlePath());
    const auto presets = world->presets (pluginUri());
    const auto listed =
        std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.label == GetParam(); });
    ASSERT_NE (listed, presets.end());
    const auto expected = presetBarValues (bankPreset (GetParam()));

    lv2host::Instance chosen (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (chosen);
    moveEveryParameter (chosen);
    ASSERT_TRUE (chosen.applyPreset (listed->uri));
    chosen.run (nullptr, nullptr, 0);

    lv2host::Instance setByHand (world, pluginUri(), sampleRate, maxBlock);
    moveEveryParameter (setByHand);
    for (const auto& [id, value] : expected)
        setByHand.setParameter (id, value);
    setByHand.run (nullptr, nullptr, 0);
    setByHand.askForValues();
    setByHand.run (nullptr, nullptr, 0);

    // The plug-in holds a value on its parameter's steps, as when the preset bar loads it.
    for (const auto& [id, value] : expected)
    {
        EXPECT_EQ (chosen.notifiedValues().at (id), setByHand.notifiedValues().at (id)) << id;
        EXPECT_NEAR (chosen.notifiedValues().at (id), value, parameterRow (*findParameterKey (id)).step / 2) << id;
    }
    EXPECT_FLOAT_EQ (chosen.notifiedValues().at (idOf (ParameterKey::bypass)), 1.0f);

    chosen.setParameter (idOf (ParameterKey::bypass), 0.0f);
    setByHand.setParameter (idOf (ParameterKey::bypass), 0.0f);
    const auto fromPreset = render (chosen);
    const auto fromValues = render (setByHand);
    EXPECT_TRUE (fromPreset.left == fromValues.left && fromPreset.right == fromValues.right);
}

INSTANTIATE_TEST_SUITE_P (Bank, LilvFactoryPreset,
                          ::testing::ValuesIn (
                              []
                              {
                                  std::vector<std::string> names;
                                  for (const auto& preset : getFactoryPresetBank())
                                      names.push_back (preset.name);
                                  return names;
                              }()),
                          [] (const auto& instance)
                          {
                              auto name = instance.param;
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return name;
                          });
