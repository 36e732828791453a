#pragma once

#include <functional>
#include <memory>
#include <mutex>

// Calls an owner posts to the message thread. An LV2 host may free an instance
// on its own thread while the framework's message thread runs a call the
// instance posted; a weak reference cannot keep the owner alive for the length
// of that call. Closing waits for a call already running and drops those still
// queued, so no call runs against an owner that is going away.
class PostedCalls
{
public:
    PostedCalls();
    ~PostedCalls();

    void post (std::function<void()> call);

    // Called first thing in the owner's destructor, while every member a call
    // reads is still whole.
    void close();

private:
    struct Gate
    {
        std::mutex lock;
        bool open = true;
    };

    std::shared_ptr<Gate> gate;

    PostedCalls (const PostedCalls&) = delete;
    PostedCalls& operator= (const PostedCalls&) = delete;
};
