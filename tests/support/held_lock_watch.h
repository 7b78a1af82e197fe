// SPDX-License-Identifier: GPL-3.0-or-later
// Watches one lock: counts the allocations and file opens a thread makes while it holds that
// lock, so a test can show that a loader only swaps prepared objects while it holds the audio
// lock. One watch at a time; install it while no other thread uses a lock.
#pragma once

#include "framework/core/locks.h"

#include <atomic>

namespace testing_support {

class CHeldLockWatch : private Core::ILockObserver {
public:
    explicit CHeldLockWatch(LockHandle lock);
    ~CHeldLockWatch();
    CHeldLockWatch(const CHeldLockWatch&) = delete;
    CHeldLockWatch& operator=(const CHeldLockWatch&) = delete;

    long allocationsWhileHeld() const;
    long filesOpenedWhileHeld() const;
    // Outermost takes of the lock, so a test can tell that the lock was used at all.
    long holds() const { return m_holds.load(); }

private:
    void lockEntered(LockHandle lock) override;
    void lockLeaving(LockHandle lock) override;

    LockHandle m_lock;
    std::atomic<long> m_holds{0};
    long m_allocationsAtStart;
    long m_opensAtStart;
};

// The counters behind the watch, kept by the replaced allocation and file-open functions: they
// count only on a thread that is inside a watched scope.
void enterWatchedScope();
void leaveWatchedScope();
long watchedAllocations();
long watchedFileOpens();
void countWatchedFileOpen();

} // namespace testing_support
