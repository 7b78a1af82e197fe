// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/held_lock_watch.h"

namespace testing_support {

namespace {

// How deep this thread is inside the watched lock (it is recursive).
thread_local int t_depth = 0;

} // namespace

// The counters are running totals, so their present values are kept as baselines and subtracted
// later.
CHeldLockWatch::CHeldLockWatch(LockHandle lock)
    : m_lock(lock), m_allocationsAtStart(watchedAllocations()), m_opensAtStart(watchedFileOpens()) {
    Core::setLockObserver(this);
}

CHeldLockWatch::~CHeldLockWatch() {
    Core::setLockObserver(nullptr);
}

long CHeldLockWatch::allocationsWhileHeld() const {
    return watchedAllocations() - m_allocationsAtStart;
}

long CHeldLockWatch::filesOpenedWhileHeld() const {
    return watchedFileOpens() - m_opensAtStart;
}

void CHeldLockWatch::lockEntered(LockHandle lock) {
    if (lock != m_lock) {
        return;
    }
    // Only the step from 0 to 1 counts: taking the lock twice, nested, adds one hold and opens one
    // scope.
    if (t_depth++ == 0) {
        m_holds.fetch_add(1);
        enterWatchedScope();
    }
}

void CHeldLockWatch::lockLeaving(LockHandle lock) {
    // At depth 0 this thread took the lock before the watch could see it; going to -1 would upset
    // later counts.
    if (lock != m_lock || t_depth == 0) {
        return;
    }
    if (--t_depth == 0) {
        leaveWatchedScope();
    }
}

} // namespace testing_support
