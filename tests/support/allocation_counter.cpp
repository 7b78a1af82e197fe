// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the global allocation functions of the test program with counting forms.
#include "tests/support/allocation_counter.h"
#include "tests/support/held_lock_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<int> g_open{0};
std::atomic<long> g_watchedAllocations{0};
std::atomic<long> g_watchedFileOpens{0};
std::atomic<int> g_nothrowRefused{0};
// Set while this thread is inside a watched scope (see held_lock_watch.h).
thread_local bool t_watched = false;

void countAllocation() noexcept {
    if (g_open.load(std::memory_order_relaxed) > 0) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (t_watched) {
        g_watchedAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void* countedAllocateOrNull(std::size_t size) noexcept {
    countAllocation();
    return std::malloc(size == 0 ? 1 : size);
}

// The nothrow forms: an attempt counts even when it is refused.
void* countedAllocateUnlessRefused(std::size_t size) noexcept {
    if (g_nothrowRefused.load(std::memory_order_relaxed) > 0) {
        countAllocation();
        return nullptr;
    }
    return countedAllocateOrNull(size);
}

void* countedAllocate(std::size_t size) {
    void* p = countedAllocateOrNull(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

// Every plain form is replaced, so each allocation and its release meet in one allocator.
void* operator new(std::size_t size) {
    return countedAllocate(size);
}
void* operator new[](std::size_t size) {
    return countedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocateUnlessRefused(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocateUnlessRefused(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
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

namespace testing_support {

CAllocationCounter::CAllocationCounter() : m_start(g_allocations.load()) {
    g_open.fetch_add(1);
}
CAllocationCounter::~CAllocationCounter() {
    g_open.fetch_sub(1);
}
long CAllocationCounter::count() const {
    return g_allocations.load() - m_start;
}

CNothrowAllocationRefusal::CNothrowAllocationRefusal() {
    g_nothrowRefused.fetch_add(1);
}
CNothrowAllocationRefusal::~CNothrowAllocationRefusal() {
    g_nothrowRefused.fetch_sub(1);
}

void enterWatchedScope() {
    t_watched = true;
}
void leaveWatchedScope() {
    t_watched = false;
}
long watchedAllocations() {
    return g_watchedAllocations.load();
}
long watchedFileOpens() {
    return g_watchedFileOpens.load();
}
void countWatchedFileOpen() {
    if (t_watched) {
        g_watchedFileOpens.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace testing_support
