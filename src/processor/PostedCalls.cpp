/*
 * Runs posted calls on the message thread behind a shared gate, and closing shuts that gate for
 * good.
 */
#include "PostedCalls.h"

#include <juce_events/juce_events.h>

PostedCalls::PostedCalls() : gate (std::make_shared<Gate>()) {}

PostedCalls::~PostedCalls()
{
    close();
}

void PostedCalls::post (std::function<void()> call)
{
    juce::MessageManager::callAsync (
        [gate = gate, call = std::move (call)]
        {
            // Holding the lock through the call makes close wait for it to return, and the
            // captured pointer keeps the gate alive after its owner.
            const std::scoped_lock lock (gate->lock);
            if (gate->open)
                call();
        });
}

void PostedCalls::close()
{
    const std::scoped_lock lock (gate->lock);
    gate->open = false;
}
