// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/float_buffer.h"

#include "dsp/core/aligned_memory.h"

#include <algorithm>

namespace DSP::MEMORY {

// Takes zeroed, aligned memory from alignedMalloc and sets the size only once that succeeded, so a
// failed allocation leaves null and size 0, which clear skips and the destructor's alignedFree
// ignores.
CFloatBuffer::CFloatBuffer(int count) {
    if (count <= 0) {
        return;
    }
    m_data = static_cast<float*>(alignedMalloc(static_cast<std::size_t>(count) * sizeof(float), kAlignment));
    if (m_data != nullptr) {
        std::fill_n(m_data, count, 0.0f);
        m_size = count;
    }
}

CFloatBuffer::~CFloatBuffer() {
    alignedFree(m_data);
}

void CFloatBuffer::clear() {
    if (m_data != nullptr && m_size > 0) {
        std::fill_n(m_data, m_size, 0.0f);
    }
}

} // namespace DSP::MEMORY
