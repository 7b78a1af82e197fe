// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/circ_fft_buffer.h"

#include "platform/ipp/ipp_vector.h"

#include <cstdint>
#include <limits>

CCircFFTBuffer::~CCircFFTBuffer() {
    release();
}

namespace {

constexpr int32_t kLineFloats = static_cast<int32_t>(ipp::kAlignment / sizeof(float));

} // namespace

bool CCircFFTBuffer::allocate(int32_t slots, int32_t spectrumSize) {
    release();
    const int64_t rounded = (static_cast<int64_t>(spectrumSize) + kLineFloats - 1) / kLineFloats * kLineFloats;
    const int64_t total = static_cast<int64_t>(slots) * rounded;
    if (slots <= 0 || spectrumSize <= 0 || total > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    data = ipp::malloc32fZeroed(static_cast<int>(total));
    if (data == nullptr) {
        return false;
    }
    size = spectrumSize;
    stride = static_cast<int32_t>(rounded);
    count = slots;
    newest = 0;
    return true;
}

void CCircFFTBuffer::push(const float* spectrum) {
    if (float* slot = pushSlot()) {
        ipp::copy(spectrum, slot, size);
    }
}

float* CCircFFTBuffer::pushSlot() {
    if (count <= 0) {
        return nullptr;
    }
    newest = (newest + 1) % count;
    return data + static_cast<int64_t>(newest) * stride;
}

float* CCircFFTBuffer::get(int32_t age) const {
    if (count <= 0 || size <= 0 || age < 0) {
        return nullptr;
    }
    // Ages beyond the ring come round again; the common ones need no division.
    const int32_t back = age < count ? age : age % count;
    const int32_t slot = newest >= back ? newest - back : newest + count - back;
    return data + static_cast<int64_t>(slot) * stride;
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
        ipp::zero(data, count * stride);
    }
}

void CCircFFTBuffer::release() {
    ipp::free(data);
    data = nullptr;
    size = 0;
    stride = 0;
    count = 0;
    newest = 0;
}
