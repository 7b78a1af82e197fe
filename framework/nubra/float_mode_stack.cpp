// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/float_mode_stack.h"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
// Nests floating-point modes in a small array: push records the masked register and loads a new
// mode, pop puts the record back. Without this macro the register reads as 0 and writes do
// nothing.
#define CORVANE_HAS_MXCSR 1
#endif

uint32_t CFloatModeStack::readControlRegister() {
#ifdef CORVANE_HAS_MXCSR
    return _mm_getcsr();
#else
    return 0;
#endif
}

void CFloatModeStack::writeControlRegister(uint32_t value) {
#ifdef CORVANE_HAS_MXCSR
    _mm_setcsr(value);
#else
    (void)value;
#endif
}

void CFloatModeStack::push(uint32_t value) {
    if (m_count >= kDepth) {
        // Counted so that the matching pop knows it has nothing to restore.
        ++m_count;
        return;
    }
    const uint32_t kept = readControlRegister() & kKeptBits;
    m_saved[m_count++] = kept;
    if (value != kept) {
        writeControlRegister(value);
    }
}

void CFloatModeStack::pop() {
    if (m_count <= 0) {
        return;
    }
    // A ninth push leaves m_count at 9; its pop brings it to 8 and loads nothing, and the next
    // reaches 7 and restores m_saved[7].
    if (--m_count >= kDepth) {
        return;
    }
    const uint32_t value = m_saved[m_count];
    if (value != (readControlRegister() & kKeptBits)) {
        writeControlRegister(value);
    }
}
