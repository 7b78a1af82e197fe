// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/delay_buffer.h"

#include <algorithm>

namespace {
// Allocates and clears a float ring whose two extra floats are zeroed with the slots but not
// counted in size().
constexpr int kGuardFloats = 2;
}

CDelayBuffer::CDelayBuffer(int n) : m_size(std::max(n, 0)) {
    m_data = std::make_unique<float[]>(static_cast<std::size_t>(m_size) + kGuardFloats);
}

void CDelayBuffer::clear() {
    std::fill_n(m_data.get(), m_size + kGuardFloats, 0.0f);
    m_position = 0;
}
