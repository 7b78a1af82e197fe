// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/float_mode_scope.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

// Swaps the SSE control register for the object's lifetime; builds without SSE get empty bodies,
// so the mode has no effect there.
FloatModeScope::FloatModeScope(uint32_t mode) : m_saved(_mm_getcsr()) { _mm_setcsr(mode); }
FloatModeScope::~FloatModeScope() { _mm_setcsr(m_saved); }
#else
FloatModeScope::FloatModeScope(uint32_t) {}
FloatModeScope::~FloatModeScope() {}
#endif
