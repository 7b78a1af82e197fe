// SPDX-License-Identifier: GPL-3.0-or-later
// The locked 32-bit add behind every reference count, and the few single-body helpers that many
// classes share (freeing a growable array or a lock, the empty default that returns 0).
#pragma once

#include "framework/core/locks.h"

#include <cstdint>
#include <vector>

// Both return the counter's old value. Any thread.
int32_t atomicIncrement(int32_t* counter);
int32_t atomicDecrement(int32_t* counter);

// Frees the array's storage; it is empty with no capacity afterwards.
template <typename T> void freeVectorStorage(std::vector<T>& array) {
    std::vector<T>().swap(array);
}

void freeCriticalSection(LockHandle* handle);

template <typename... Args> constexpr int returnZero(const Args&...) {
    return 0;
}
