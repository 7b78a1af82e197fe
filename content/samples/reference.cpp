// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/reference.h"

#include "framework/nubra/atomics.h"

void CReference::addRef() {
    atomicIncrement(&refCount);
}

int32_t CReference::release() {
    // Decide from the value this decrement produced: reading the counter again would let two
    // threads that release together both see 0 and both delete.
    const int32_t remaining = atomicDecrement(&refCount) - 1;
    if (remaining > 0) {
        return 0;
    }
    delete this;
    return 1;
}
