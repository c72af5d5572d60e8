/*
 * Replaces the global operator new and delete so that each block's usable size, which may exceed
 * the size asked for, joins a live total and leaves it on release. An allocation also raises the
 * peak when the new total passes it, and a reset brings the peak down to the live total.
 */
#include "allocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

// The benchmark runs on one thread, but Google Benchmark may start others.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which would look like a failed allocation.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t now = live += ::malloc_usable_size(block);
    std::size_t seen = peak.load();
    // A failed exchange reloads seen, so a higher peak from another thread ends the loop.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block;
}

void release(void* block) noexcept
{
    if (block == nullptr)
        return;
    // The size must be read before free, while the block is still valid.
    live -= ::malloc_usable_size(block);
    std::free(block);
}

} // namespace

std::size_t AllocationCounter::liveBytes()
{
    return live.load();
}

std::size_t AllocationCounter::peakBytes()
{
    return peak.load();
}

void AllocationCounter::resetPeak()
{
    peak = live.load();
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    release(block);
}

void operator delete[](void* block) noexcept
{
    release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}
