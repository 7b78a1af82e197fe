// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"

#include <atomic>
#include <mutex>

// Recursive locks behind a handle to a heap block, with an optional observer told of waiting,
// entering and leaving. Locks marked as audio are also counted per thread. The block lives from
// createCriticalSection to deleteCriticalSection.
struct CriticalSectionBlock {
    std::recursive_mutex mutex;
    bool audio = false;
};

namespace Core {

namespace {

std::atomic<ILockObserver*> g_observer{nullptr};

// This thread's holds of audio locks. A plain int: a plug-in library is loaded at run time, where
// the static TLS block has no room to spare.
thread_local int t_heldAudio = 0;

// Runs once the mutex is held. Recursive entries count too: entering an audio lock twice gives 2,
// and each needs its own leave.
void notifyEntered(LockHandle lock) {
    if (lock->audio)
        ++t_heldAudio;
    if (ILockObserver* observer = g_observer.load(std::memory_order_relaxed)) {
        observer->lockEntered(lock);
    }
}

} // namespace

int heldAudioLocks() {
    return t_heldAudio;
}

void setLockObserver(ILockObserver* observer) {
    g_observer.store(observer);
}

void createCriticalSection(LockHandle* handle) {
    *handle = new CriticalSectionBlock();
}

void createAudioLock(LockHandle* handle) {
    createCriticalSection(handle);
    (*handle)->audio = true;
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
    // Starts at 1 because the try above was the first; only when the spin runs out does the thread
    // block.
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

// Everything that reads the block comes before the unlock, after which another thread may take the
// lock.
void leaveCriticalSection(LockHandle* handle) {
    if (ILockObserver* observer = g_observer.load(std::memory_order_relaxed)) {
        observer->lockLeaving(*handle);
    }
    if ((*handle)->audio)
        --t_heldAudio;
    (*handle)->mutex.unlock();
}

// No thread may still hold the lock, and the handle is left dangling.
void deleteCriticalSection(LockHandle* handle) {
    delete *handle;
}

} // namespace Core
