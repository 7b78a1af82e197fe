// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"

#include <atomic>
#include <mutex>

struct CriticalSectionBlock {
    std::recursive_mutex mutex;
};

namespace Core {

namespace {

std::atomic<ILockObserver*> g_observer{nullptr};

void notifyEntered(LockHandle lock) {
    if (ILockObserver* observer = g_observer.load(std::memory_order_relaxed)) {
        observer->lockEntered(lock);
    }
}

} // namespace

void setLockObserver(ILockObserver* observer) {
    g_observer.store(observer);
}

void createCriticalSection(LockHandle* handle) {
    *handle = new CriticalSectionBlock();
}

void enterCriticalSection(LockHandle* handle) {
    std::recursive_mutex& mutex = (*handle)->mutex;
    if (mutex.try_lock()) {
        notifyEntered(*handle);
        return;
    }
    if (ILockObserver* observer = g_observer.load(std::memory_order_relaxed)) {
        observer->lockWaiting(*handle);
    }
    for (int spin = 1; spin < kLockSpinCount; ++spin) {
        if (mutex.try_lock()) {
            notifyEntered(*handle);
            return;
        }
    }
    mutex.lock();
    notifyEntered(*handle);
}

bool tryEnterCriticalSection(LockHandle* handle) {
    if (!(*handle)->mutex.try_lock()) {
        return false;
    }
    notifyEntered(*handle);
    return true;
}

void leaveCriticalSection(LockHandle* handle) {
    if (ILockObserver* observer = g_observer.load(std::memory_order_relaxed)) {
        observer->lockLeaving(*handle);
    }
    (*handle)->mutex.unlock();
}

void deleteCriticalSection(LockHandle* handle) {
    delete *handle;
}

} // namespace Core
