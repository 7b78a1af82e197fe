// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the blocking mutex takes (pthread_mutex_lock) the calling thread makes while a scope is
// open, so a test can show that an audio-thread path never waits on a lock; tried takes
// (pthread_mutex_trylock) are not counted. The test program's pthread_mutex_lock is replaced by
// a counting form that calls the library's own.
#pragma once

namespace testing_support {

class CBlockingLockCounter {
public:
    CBlockingLockCounter();
    ~CBlockingLockCounter();
    CBlockingLockCounter(const CBlockingLockCounter&) = delete;
    CBlockingLockCounter& operator=(const CBlockingLockCounter&) = delete;

    long count() const;
};

} // namespace testing_support
