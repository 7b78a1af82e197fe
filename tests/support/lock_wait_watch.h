// SPDX-License-Identifier: GPL-3.0-or-later
// Tells a test when a thread has come to wait for one lock, so that a test can show an edit
// waiting for the running block without sleeping a while and hoping the edit got that far. One
// watch (or other lock observer) at a time; make it while no other thread uses a lock.
#pragma once

#include "framework/core/locks.h"
#include "tests/support/wait_until.h"

#include <atomic>

namespace testing_support {

class CLockWaitWatch : private Core::ILockObserver {
public:
    explicit CLockWaitWatch(LockHandle lock) : m_lock(lock) { Core::setLockObserver(this); }
    ~CLockWaitWatch() { Core::setLockObserver(nullptr); }
    CLockWaitWatch(const CLockWaitWatch&) = delete;
    CLockWaitWatch& operator=(const CLockWaitWatch&) = delete;

    // True once some thread has found the lock held by another and waits for it; false only when
    // none did by the generous deadline.
    bool awaitWaiter() const {
        return waitUntil([this] { return m_waits.load() > 0; });
    }

private:
    void lockEntered(LockHandle) override {}
    void lockLeaving(LockHandle) override {}
    void lockWaiting(LockHandle lock) override {
        if (lock == m_lock)
            m_waits.fetch_add(1);
    }

    LockHandle m_lock;
    std::atomic<int> m_waits{0};
};

} // namespace testing_support
