#pragma once

#include <cstdint>

namespace plinket::test
{
// What the watched thread did while a watch was open.
struct AudioThreadActivity
{
    std::int64_t allocations = 0;
    std::int64_t bytesAllocated = 0; // what the allocations asked for, all together
    std::int64_t frees = 0;
    std::int64_t lockAcquisitions = 0;
};

// Counts heap allocations (and their bytes), frees and mutex, read-write-lock, spin-lock and
// semaphore acquisitions made by the calling thread while the watch is open.
// This test program replaces the global allocation functions, malloc and the
// pthread locking functions to see them; other threads are not counted.
class AudioThreadWatch
{
public:
    AudioThreadWatch();
    ~AudioThreadWatch();

    AudioThreadActivity activity() const;

    AudioThreadWatch (const AudioThreadWatch&) = delete;
    AudioThreadWatch& operator= (const AudioThreadWatch&) = delete;
};
} // namespace plinket::test
