// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a lock on a thread of its own from construction until release (or destruction), so a
// test can meet the lock busy on its own thread without timing anything.
#pragma once

#include "framework/core/locks.h"

#include <atomic>
#include <future>
#include <thread>

namespace testing_support {

class CForeignLockHolder {
public:
    // Returns once the other thread holds the lock.
    explicit CForeignLockHolder(LockHandle* lock) {
        std::promise<void> held;
        std::future<void> heldNow = held.get_future();
        m_thread = std::thread([this, lock, &held] {
            Core::enterCriticalSection(lock);
            held.set_value();
            m_release.get_future().wait();
            Core::leaveCriticalSection(lock);
        });
        heldNow.wait();
    }
    ~CForeignLockHolder() {
        release();
        m_thread.join();
    }
    CForeignLockHolder(const CForeignLockHolder&) = delete;
    CForeignLockHolder& operator=(const CForeignLockHolder&) = delete;

    // Any thread: lets the lock go; once only.
    void release() {
        if (!m_released.exchange(true)) {
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

} // namespace testing_support
