#pragma once

// What asks the engine to decide afresh between step boundaries: hold pressed,
// bypass beginning or ending, the host's transport starting or jumping (these
// roll the dice again); and a trigger that came too late in its step, waiting
// for the next boundary. Every retrigger decides afresh, so one that comes
// replaces any that waits.
class Retrigger
{
public:
    void reset() noexcept { *this = {}; }

    void request() noexcept { requested = true; }
    void requestWithDice() noexcept { requested = withDice = true; }

    // A rising edge of hold fires at once rather than waiting for the next step.
    void followHold (bool hold) noexcept
    {
        if (hold && ! holdWasOn)
            request();
        holdWasOn = hold;
    }

    bool isRequested() const noexcept { return requested; }

    // Takes the request and tells whether it rolls the dice.
    bool take() noexcept
    {
        const bool dice = withDice;
        requested = withDice = waiting = false;
        return dice;
    }

    void waitForNextBoundary() noexcept { waiting = true; }
    void dropWaiting() noexcept { waiting = false; }

    // Whether a trigger waited for this boundary; it fires once.
    bool takeWaiting() noexcept
    {
        const bool waited = waiting;
        waiting = false;
        return waited;
    }

private:
    bool requested = false;
    bool withDice = false;
    bool waiting = false;
    bool holdWasOn = false;
};
