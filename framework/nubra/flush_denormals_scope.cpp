// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/flush_denormals_scope.h"

#include "framework/nubra/float_mode_stack.h"

CFlushDenormalsScope::CFlushDenormalsScope() : m_saved(CFloatModeStack::readControlRegister()) {
    const uint32_t flushing = m_saved | kFlushToZero | kDenormalsAreZero;
    // Without the register the read gives 0, and nothing is written either way.
    if (m_saved != 0 && flushing != m_saved) {
        CFloatModeStack::writeControlRegister(flushing);
    }
}

CFlushDenormalsScope::~CFlushDenormalsScope() {
    // The status flags the block raised go too: the caller sees its register as it left it.
    if (m_saved != 0) {
        CFloatModeStack::writeControlRegister(m_saved);
    }
}
