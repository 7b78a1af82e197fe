// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/circ_fft_buffer.h"

#include "platform/ipp/ipp_vector.h"

#include <cstdint>
#include <limits>

CCircFFTBuffer::~CCircFFTBuffer() {
    release();
}

bool CCircFFTBuffer::allocate(int32_t slots, int32_t spectrumSize) {
    release();
    const int64_t total = static_cast<int64_t>(slots) * spectrumSize;
    if (slots <= 0 || spectrumSize <= 0 || total > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    data = ipp::malloc32fZeroed(static_cast<int>(total));
    if (data == nullptr) {
        return false;
    }
    size = spectrumSize;
    count = slots;
    newest = 0;
    return true;
}

void CCircFFTBuffer::push(const float* spectrum) {
    if (count <= 0) {
        return;
    }
    newest = (newest + 1) % count;
    ipp::copy(spectrum, data + static_cast<int64_t>(newest) * size, size);
}

float* CCircFFTBuffer::get(int32_t age) const {
    if (count <= 0 || size <= 0 || age < 0) {
        return nullptr;
    }
    const int32_t slot = (newest + count - age % count) % count;
    return data + static_cast<int64_t>(slot) * size;
}

float* CCircFFTBuffer::pushOrGet(const float* spectrum, int32_t age) {
    if (count <= 0) {
        return nullptr;
    }
    if (age == 0) {
        push(spectrum);
    }
    return get(age);
}

void CCircFFTBuffer::clear() {
    if (data != nullptr) {
        ipp::zero(data, count * size);
    }
}

void CCircFFTBuffer::release() {
    ipp::free(data);
    data = nullptr;
    size = 0;
    count = 0;
    newest = 0;
}
