#include "processor/PostedCalls.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

// An LV2 host frees an instance on its own thread while the framework's message
// thread may be running a call the instance posted (a restore's baseline
// rebuild): the owner's end must wait for that call and drop the queued ones.
TEST (PostedCalls, AnOwnerEndingOnAnotherThreadWaitsForTheRunningCallAndDropsTheQueued)
{
    auto calls = std::make_unique<PostedCalls>();
    std::atomic<bool> running{ false }, ownerEnding{ false }, finished{ false }, ownerGone{ false };
    std::atomic<bool> finishedWhenOwnerGone{ false }, queuedCallRan{ false };

    calls->post (
        [&]
        {
            running = true;
            while (! ownerEnding)
                std::this_thread::yield();
            // Work the owner's end would cut short without the wait.
            for (int spin = 0; spin < 100000 && ! ownerGone; ++spin)
                std::this_thread::yield();
            finished = true;
        });
    calls->post ([&] { queuedCallRan = true; });

    std::thread host (
        [&]
        {
            while (! running)
                std::this_thread::yield();
            ownerEnding = true;
            calls.reset();
            finishedWhenOwnerGone = finished.load();
            ownerGone = true;
        });

    EXPECT_TRUE (plinket::test::runMessagesUntil ([&] { return ownerGone.load(); }));
    host.join();
    EXPECT_TRUE (plinket::test::runPostedCalls());

    EXPECT_TRUE (finishedWhenOwnerGone);
    EXPECT_FALSE (queuedCallRan);
}
