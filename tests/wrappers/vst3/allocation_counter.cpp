// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst3/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global new and delete with malloc and free, and counts allocations while the flag
// below is set. The count and the flag are shared by all threads, so a window also counts what
// other threads allocate.
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

void* allocateOrNull(std::size_t size) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc may return null for size 0, which would pass for a failure, so one byte is asked for
    // instead.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size) {
    void* p = allocateOrNull(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

// Every plain form is replaced, so each allocation and its release meet in one allocator.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The size is not needed, as free finds the block from its pointer alone.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace Vst3Test {

void openAllocationCounting() {
    // The count is reset before counting starts; the other way round, an allocation in between
    // would be lost.
    g_allocations.store(0);
    g_counting.store(true);
}

long closeAllocationCounting() {
    g_counting.store(false);
    return g_allocations.load();
}

} // namespace Vst3Test
