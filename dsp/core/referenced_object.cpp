// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/referenced_object.h"

#include "framework/nubra/atomics.h"

namespace DSP {

void CReferencedObject::addRef() {
    atomicIncrement(&m_references);
}

int CReferencedObject::release() {
    // The old value tells whether this was the last reference; reading the count again after
    // the decrement would race with another thread's release.
    if (atomicDecrement(&m_references) == 1) {
        delete this;
        return 1;
    }
    return 0;
}

} // namespace DSP
