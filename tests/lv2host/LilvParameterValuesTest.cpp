/*
 * Tests what the plug-in reports on its notify port through the lilv host: the first block after
 * it starts, a state restore, a patch:Get, and values sent that are not finite or that the plug-in
 * does not take as sent. Each test queues patch messages with setParameter or askForValues, and
 * they reach the plug-in only at the next run. Every check therefore follows a runOneBlock.
 * notifiedValues accumulates every value announced so far, while setInLastBlock holds only the IDs
 * announced in the most recent block.
 */
#include "LilvTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plinket::lilvtest;

namespace
{
// Values a host would set, away from every default.
const std::map<std::string, float> someSettings{
    { idOf (ParameterKey::amount), 0.8f }, { idOf (ParameterKey::rate), 3.0f },   { idOf (ParameterKey::seed), 7.0f },
    { idOf (ParameterKey::hold), 1.0f },   { idOf (ParameterKey::pitch), 0.25f }, { idOf (ParameterKey::mix), 0.6f }
};

void runOneBlock (lv2host::Instance& plugin)
{
    // Zeroed stereo audio for one block; 64 stays below maxBlock, which is the size of the
    // instance's own port buffers that run copies into.
    float left[64]{}, right[64]{};
    plugin.run (left, right, 64);
}
} // namespace

// A host that follows the patch protocol shows what the notify port told it.
TEST (LilvParameterValues, TheFirstBlockAnnouncesEveryParameterAtItsDeclaredDefault)
{
    const auto world = lv2host::World::load (bundlePath());
    const auto defaults = world->declaredDefaults (pluginUri());
    // Requires the bundle's data to declare a default for every parameter, so the map equality
    // below covers all of them.
    ASSERT_EQ (defaults.size(), parameterCount);

    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (plugin);
    runOneBlock (plugin);
    // Equality of the whole map means every parameter was announced at exactly its declared
    // default, and no ID outside the declared set was announced.
    EXPECT_EQ (plugin.notifiedValues(), defaults);

    // Later blocks stay quiet until something changes.
    runOneBlock (plugin);
    // setInLastBlock is cleared on each run, so an empty list means the second block sent no
    // patch:Set at all.
    EXPECT_TRUE (plugin.setInLastBlock().empty());
}

TEST (LilvParameterValues, APatchGetAndAStateRestoreAnnounceTheValuesHeld)
{
    const auto world = lv2host::World::load (bundlePath());
    std::string saved;
    {
        // Scoped so this instance is gone before the restore, leaving the saved string as the only
        // carrier of the settings.
        lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
        ASSERT_TRUE (plugin);
        for (const auto& [id, value] : someSettings)
            plugin.setParameter (id, value);
        // The sets are only queued in the host until a run; saving before this block would not
        // reach the plug-in with them.
        runOneBlock (plugin);
        saved = plugin.saveState();
    }
    ASSERT_FALSE (saved.empty());

    lv2host::Instance restored (world, pluginUri(), sampleRate, maxBlock);
    // The instance runs once before the restore, as a host would; the block after the restore is
    // where the plug-in announces what it now holds.
    runOneBlock (restored);
    ASSERT_TRUE (restored.restoreState (saved));
    runOneBlock (restored);
    for (const auto& [id, value] : someSettings)
        EXPECT_FLOAT_EQ (restored.notifiedValues().at (id), value) << id << " after the restore";

    lv2host::Instance asked (world, pluginUri(), sampleRate, maxBlock);
    runOneBlock (asked);
    // The sets and the patch:Get below go into the same block's sequence in this order, so the
    // answer must already reflect the new values.
    for (const auto& [id, value] : someSettings)
        asked.setParameter (id, value);
    asked.askForValues();
    runOneBlock (asked);
    // A patch:Get with no property asks for everything, so the one block answers with a patch:Set
    // per parameter.
    EXPECT_EQ (asked.setInLastBlock().size(), parameterCount);
    for (const auto& [id, value] : someSettings)
        EXPECT_FLOAT_EQ (asked.notifiedValues().at (id), value) << id << " in answer to patch:Get";

    // With an ID the Get carries a patch:property, so exactly that one parameter is answered.
    asked.askForValues (idOf (ParameterKey::mix));
    runOneBlock (asked);
    EXPECT_EQ (asked.setInLastBlock(), std::vector<std::string>{ idOf (ParameterKey::mix) });
}

// A value that is no number means the parameter's default, as in the VST3; a
// value the plug-in rounds or limits, or replaces so, goes back to the host
// in the same block, so the host never shows one the plug-in does not hold.
TEST (LilvParameterValues, AValueThePluginDoesNotTakeAsSentIsSentBack)
{
    const auto world = lv2host::World::load (bundlePath());
    const auto defaults = world->declaredDefaults (pluginUri());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (plugin);
    runOneBlock (plugin);

    const float nonFinite[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN() };
    for (const float value : nonFinite)
    {
        // Each parameter is first moved away from its default, so a default coming back after the
        // non-finite value is a visible change.
        for (const auto& [id, setting] : someSettings)
            plugin.setParameter (id, setting);
        runOneBlock (plugin);
        // Iterating the declared defaults sends the non-finite value to every parameter, not only
        // the ones in someSettings.
        for (const auto& [id, defaultValue] : defaults)
            plugin.setParameter (id, value);
        runOneBlock (plugin);
        for (const auto& [id, defaultValue] : defaults)
            EXPECT_FLOAT_EQ (plugin.notifiedValues().at (id), defaultValue) << id << " set to " << value;
    }

    // Entry 0 is what the host sends, and entry 1 is what the plug-in is expected to hold and
    // announce back in the same block; for example, seed sent as 7.4 should come back as 7.0.
    const std::map<std::string, float> sentAndHeld[] = { { { idOf (ParameterKey::seed), 7.4f },
                                                           { idOf (ParameterKey::amount), 3.0f },
                                                           { idOf (ParameterKey::gain), -40.0f } },
                                                         { { idOf (ParameterKey::seed), 7.0f },
                                                           { idOf (ParameterKey::amount), 1.0f },
                                                           { idOf (ParameterKey::gain), -24.0f } } };
    for (const auto& [id, sent] : sentAndHeld[0])
        plugin.setParameter (id, sent);
    runOneBlock (plugin);
    for (const auto& [id, held] : sentAndHeld[1])
        EXPECT_FLOAT_EQ (plugin.notifiedValues().at (id), held) << id;
}
