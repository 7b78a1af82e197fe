// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/dsp/convolution/blocking_lock_counter.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace {

using MutexLockFunction = int (*)(pthread_mutex_t*);

// Constant-initialised: the replaced function runs before any constructor and on every thread.
std::atomic<MutexLockFunction> g_next{nullptr};
thread_local bool t_counting = false;
thread_local long t_blockingLocks = 0;

} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    MutexLockFunction next = g_next.load(std::memory_order_acquire);
    if (next == nullptr) {
        // No guarded static here: a lock taken inside its guard would come back to this function.
        // Threads that race on the first call find the same function.
        next = reinterpret_cast<MutexLockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        g_next.store(next, std::memory_order_release);
    }
    if (t_counting) {
        ++t_blockingLocks;
    }
    return next(mutex);
}

namespace testing_support {

CBlockingLockCounter::CBlockingLockCounter() {
    t_blockingLocks = 0;
    t_counting = true;
}

CBlockingLockCounter::~CBlockingLockCounter() {
    t_counting = false;
}

long CBlockingLockCounter::count() const {
    return t_blockingLocks;
}

} // namespace testing_support
