// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/atomics.h"

#include <atomic>

// Changes plain counters through std::atomic_ref, so a decrement that returns 1 has just brought
// the counter to zero.
int32_t atomicIncrement(int32_t* counter) {
    return std::atomic_ref<int32_t>(*counter).fetch_add(1);
}

int32_t atomicDecrement(int32_t* counter) {
    return std::atomic_ref<int32_t>(*counter).fetch_sub(1);
}

void freeCriticalSection(LockHandle* handle) {
    Core::deleteCriticalSection(handle);
}
