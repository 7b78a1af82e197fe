// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"

#include <mutex>

struct CriticalSectionBlock {
    std::recursive_mutex mutex;
};

namespace Core {

void createCriticalSection(LockHandle* handle) {
    *handle = new CriticalSectionBlock();
}

void enterCriticalSection(LockHandle* handle) {
    std::recursive_mutex& mutex = (*handle)->mutex;
    for (int spin = 0; spin < kLockSpinCount; ++spin) {
        if (mutex.try_lock()) {
            return;
        }
    }
    mutex.lock();
}

bool tryEnterCriticalSection(LockHandle* handle) {
    return (*handle)->mutex.try_lock();
}

void leaveCriticalSection(LockHandle* handle) {
    (*handle)->mutex.unlock();
}

void deleteCriticalSection(LockHandle* handle) {
    delete *handle;
}

} // namespace Core
