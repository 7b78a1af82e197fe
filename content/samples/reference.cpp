// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/reference.h"

void CReference::addRef() { refCount.fetch_add(1, std::memory_order_relaxed); }

int32_t CReference::release() {
    // Decide from the value this decrement produced: reading the counter again would let two
    // threads that release together both see 0 and both delete.
    const int32_t remaining = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining > 0) {
        return 0;
    }
    delete this;
    return 1;
}
