/*
 * Counts, per thread, the heap allocations, frees and lock or semaphore waits made while an
 * AudioThreadWatch is open. It does this by defining malloc and its relatives, the global operator
 * new and delete forms, the pthread locking calls and sem_wait in the test executable itself. The
 * allocation functions note the call and forward to glibc's __libc_ entry points, while the
 * locking functions note the call and forward to the next definition found through dlsym. operator
 * new and delete go through the replaced malloc, memalign and free, so C++ allocations are counted
 * once, in the same place. Nothing is counted unless the calling thread's watching flag is set,
 * which only the watch's constructor sets and its destructor clears.
 */
#include "AudioThreadWatch.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (size_t size);
    void __libc_free (void* pointer);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void* __libc_memalign (size_t alignment, size_t size);
    void* __libc_valloc (size_t size);
    void* __libc_pvalloc (size_t size);
}

namespace
{
// Thread-locals of the executable live in static TLS, so touching them never
// allocates, not even from inside malloc.
thread_local bool watching = false;
// Counts for the calling thread only; a watch's constructor zeroes them, activity() copies them
// out, and they keep their values after the watch closes until the next watch opens.
thread_local plinket::test::AudioThreadActivity activityOfThisThread;

// Counts a call and the bytes it asked for, not what the allocator reserves; realloc adds its
// whole new size, so growing a 100-byte block to 150 adds one allocation and 150 bytes.
void noteAllocation (size_t bytes) noexcept
{
    if (watching)
    {
        ++activityOfThisThread.allocations;
        activityOfThisThread.bytesAllocated += (std::int64_t) bytes;
    }
}

// A free of nullptr is not counted, so deleting a null pointer leaves a watched block quiet.
void noteFree (const void* pointer) noexcept
{
    if (watching && pointer != nullptr)
        ++activityOfThisThread.frees;
}

// Counted before the lock is taken, so a trylock that finds the lock busy still counts.
void noteLock() noexcept
{
    if (watching)
        ++activityOfThisThread.lockAcquisitions;
}

// Looked up on first use without a guarded static, whose guard could itself lock.
template <typename Function>
Function nextDefinitionOf (std::atomic<Function>& slot, const char* name) noexcept
{
    // Threads that find the slot empty at the same moment each run the lookup and store the same
    // pointer, so a race only repeats the work; acquire and release make a stored pointer visible
    // whole to later readers.
    auto function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // RTLD_NEXT finds the definition that follows this object's in the dynamic linker's search
        // order, so the call reaches the C library's function and not the wrapper making it.
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        slot.store (function, std::memory_order_release);
    }
    return function;
}

void* allocateOrThrow (std::size_t size)
{
    // A zero-byte request becomes one byte so each call yields a distinct non-null pointer, as
    // operator new must; a null from malloc can then only mean failure.
    if (auto* pointer = std::malloc (size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    // Goes through the replaced memalign, so aligned new is counted like plain new; the alignment
    // enum is unwrapped to the byte count memalign expects.
    if (auto* pointer = memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

namespace plinket::test
{
// Counts are zeroed before watching is switched on. Watches don't nest on one thread: a second one
// zeroes the counts, and its destructor stops counting for the first as well.
AudioThreadWatch::AudioThreadWatch()
{
    activityOfThisThread = {};
    watching = true;
}

// Stops counting but keeps the counts; the tests copy them out with activity() while the watch is
// still in scope.
AudioThreadWatch::~AudioThreadWatch()
{
    watching = false;
}

// Returns a copy of a plain struct, which allocates nothing, so reading the counts inside the
// watch does not disturb them.
AudioThreadActivity AudioThreadWatch::activity() const
{
    return activityOfThisThread;
}
} // namespace plinket::test

//==============================================================================
extern "C"
{
    // Calls that resolve malloc by symbol, from the executable or from shared libraries, reach
    // this definition. Forwarding straight to __libc_malloc keeps the allocator from needing any
    // lookup of its own.
    void* malloc (size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_malloc (size);
    }

    void free (void* pointer) noexcept
    {
        noteFree (pointer);
        __libc_free (pointer);
    }

    // Counted as one allocation of count times size bytes, e.g. calloc(8, 16) adds 128.
    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_memalign (alignment, size);
    }

    // aligned_alloc and posix_memalign share glibc's memalign entry, so every aligned request
    // reaches the same allocator path.
    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_memalign (alignment, size);
    }

    // Reports failure through the return value and leaves *result untouched in that case.
    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        noteAllocation (size);
        auto* pointer = __libc_memalign (alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *result = pointer;
        return 0;
    }

    void* valloc (size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_pvalloc (size);
    }
}

//==============================================================================
void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}

void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}

// The nothrow forms return malloc's null instead of throwing, with the same zero-to-one
// adjustment.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

// Each delete form, sized or aligned, ends in the replaced free, because the new forms got their
// memory from malloc or memalign, whose blocks glibc's free accepts. The size and alignment
// arguments are ignored.
void operator delete (void* pointer) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, std::size_t) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, std::size_t) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, const std::nothrow_t&) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, const std::nothrow_t&) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, std::align_val_t) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, std::align_val_t) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (pointer);
}

//==============================================================================
// Every way a thread can wait for another: each acquisition is counted, then
// passed on to the C library's definition.
namespace
{
// One slot per wrapped function, empty until its first call fills it with the C library's address.
std::atomic<int (*) (pthread_mutex_t*)> realMutexLock{}, realMutexTryLock{};
std::atomic<int (*) (pthread_mutex_t*, const timespec*)> realMutexTimedLock{};
std::atomic<int (*) (pthread_rwlock_t*)> realReadLock{}, realWriteLock{}, realTryReadLock{}, realTryWriteLock{};
std::atomic<int (*) (pthread_spinlock_t*)> realSpinLock{};
std::atomic<int (*) (sem_t*)> realSemaphoreWait{};
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return nextDefinitionOf (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return nextDefinitionOf (realMutexTryLock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* timeout) noexcept
    {
        noteLock();
        return nextDefinitionOf (realMutexTimedLock, "pthread_mutex_timedlock") (mutex, timeout);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        noteLock();
        return nextDefinitionOf (realReadLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        noteLock();
        return nextDefinitionOf (realWriteLock, "pthread_rwlock_wrlock") (lock);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
    {
        noteLock();
        return nextDefinitionOf (realTryReadLock, "pthread_rwlock_tryrdlock") (lock);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
    {
        noteLock();
        return nextDefinitionOf (realTryWriteLock, "pthread_rwlock_trywrlock") (lock);
    }

    // Only the blocking spin lock is wrapped; a call counts before it starts spinning.
    int pthread_spin_lock (pthread_spinlock_t* lock) noexcept
    {
        noteLock();
        return nextDefinitionOf (realSpinLock, "pthread_spin_lock") (lock);
    }

    // A semaphore wait counts as a lock acquisition, so an audio thread that waits for a signal
    // shows up the same way as one that takes a mutex.
    int sem_wait (sem_t* semaphore)
    {
        noteLock();
        return nextDefinitionOf (realSemaphoreWait, "sem_wait") (semaphore);
    }
}
