#include "LilvTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace plinket::lilvtest;

namespace
{
constexpr int renderLength = 24000;

Stereo renderWith (lv2host::Instance& plugin, float amount)
{
    plugin.setParameter (idOf (ParameterKey::amount), amount);
    plugin.tellPosition (lv2host::TimePosition::likeArdour (0, true, 0.0, 128.0f));
    auto audio = probe (renderLength);
    runInBlocks (plugin, audio, { 256, 1024, 17 });
    return audio;
}

Stereo renderInAWorldOfItsOwn (float amount)
{
    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance plugin (world, pluginUri(), sampleRate, maxBlock);
    EXPECT_TRUE (plugin);
    return plugin ? renderWith (plugin, amount) : Stereo{};
}

std::string libraryPath()
{
    return bundlePath() + "/libPlinket.so";
}

bool libraryIsLoaded()
{
    void* handle = dlopen (libraryPath().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose (handle);
    return true;
}
} // namespace

// A host that builds and tears down its LV2 world around each use loads and
// unloads the bundle again and again; every round must sound the same.
TEST (LilvLifetime, LoadsRunsFreesAndUnloadsTheBundleManyTimesInOneProcess)
{
    const auto first = renderInAWorldOfItsOwn (1.0f);
    ASSERT_EQ (first.size(), renderLength);
    for (int round = 0; round < 20; ++round)
    {
        const auto again = renderInAWorldOfItsOwn (1.0f);
        ASSERT_EQ (again.left, first.left) << "round " << round;
        ASSERT_EQ (again.right, first.right) << "round " << round;
    }
}

// Built with GCC, the library keeps the C++ runtime's unique (STB_GNU_UNIQUE)
// symbols, which keep it mapped after its last dlclose, so a host reloading the
// bundle finds the framework's process-wide objects in place. Built with
// -fno-gnu-unique it unloads and reloads cleanly as well, but only by compiling
// the code both formats share differently, and hosts keep a plug-in's library
// for a session. Clang marks no symbol unique: there, in the sanitizer stage,
// the bundle truly unloads, and the reloads above run under AddressSanitizer.
TEST (LilvLifetime, TheLibraryStaysResidentAfterItsWorldIsFreedWhenGccBuiltIt)
{
#if defined(__clang__)
    constexpr bool symbolsMarkedUnique = false;
#else
    constexpr bool symbolsMarkedUnique = true;
#endif
    renderInAWorldOfItsOwn (0.5f);
    EXPECT_EQ (libraryIsLoaded(), symbolsMarkedUnique);
}

TEST (LilvLifetime, TwoInstancesAtOnceEachSoundAsIfAlone)
{
    const auto aloneA = renderInAWorldOfItsOwn (1.0f);
    const auto aloneB = renderInAWorldOfItsOwn (0.0f);

    const auto world = lv2host::World::load (bundlePath());
    lv2host::Instance a (world, pluginUri(), sampleRate, maxBlock);
    lv2host::Instance b (world, pluginUri(), sampleRate, maxBlock);
    ASSERT_TRUE (a);
    ASSERT_TRUE (b);
    a.setParameter (idOf (ParameterKey::amount), 1.0f);
    b.setParameter (idOf (ParameterKey::amount), 0.0f);
    for (auto* plugin : { &a, &b })
        plugin->tellPosition (lv2host::TimePosition::likeArdour (0, true, 0.0, 128.0f));

    auto audioA = probe (renderLength);
    auto audioB = probe (renderLength);
    const int blockSizes[] = { 256, 1024, 17 };
    for (int start = 0, n = 0; start < renderLength; ++n)
    {
        const int count = std::min (blockSizes[n % 3], renderLength - start);
        a.run (audioA.left.data() + start, audioA.right.data() + start, count);
        b.run (audioB.left.data() + start, audioB.right.data() + start, count);
        start += count;
    }
    EXPECT_EQ (audioA.left, aloneA.left);
    EXPECT_EQ (audioB.left, aloneB.left);
    EXPECT_NE (audioA.left, audioB.left);
}
