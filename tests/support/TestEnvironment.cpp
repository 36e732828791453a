#include "support/TestEnvironment.h"

#include <cstdlib>
#include <memory>

namespace plinket::test
{
namespace
{
juce::File& homeFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

void useTemporaryHome()
{
    auto& folder = homeFolder();
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("plinket-test-home", "", false);
    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

juce::File temporaryHome()
{
    return homeFolder();
}

bool runPostedCalls()
{
    // Calls run in the order they were posted: once this one has run, so has every
    // call posted before it.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessagesUntil ([delivered] { return *delivered; });
}

bool runMessagesUntil (const std::function<bool()>& holds)
{
    // Long enough for a sanitized build on a busy machine.
    constexpr juce::uint32 boundMilliseconds = 60000;
    const auto start = juce::Time::getMillisecondCounter();
    while (! holds())
    {
        if (juce::Time::getMillisecondCounter() - start > boundMilliseconds)
            return false;
        // Delivers what is pending, or naps a millisecond when nothing is.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    }
    return true;
}
} // namespace plinket::test
