// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/circ_fft_buffer.h"

#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

// Keeps the spectra in one allocation and steps newest forward on each push, overwriting the
// oldest slot instead of shifting data. push and pushSilence both go through pushSlot, which
// advances the index and marks the slot as sounding. Without slots, pushes do nothing and lookups
// give null.
CCircFFTBuffer::~CCircFFTBuffer() {
    release();
}

namespace {

constexpr int32_t kLineFloats = static_cast<int32_t>(ipp::kAlignment / sizeof(float));

} // namespace

bool CCircFFTBuffer::allocate(int32_t slots, int32_t spectrumSize) {
    release();
    // Rounds up to whole lines: at 16 floats a line, 1026 becomes 1040. The 64-bit product lets
    // the limit be checked before narrowing.
    const int64_t rounded = (static_cast<int64_t>(spectrumSize) + kLineFloats - 1) / kLineFloats * kLineFloats;
    const int64_t total = static_cast<int64_t>(slots) * rounded;
    if (slots <= 0 || spectrumSize <= 0 || total > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    data = ipp::malloc32fZeroed(static_cast<int>(total));
    silence = new (std::nothrow) bool[static_cast<size_t>(slots)];
    if (data == nullptr || silence == nullptr) {
        release();
        return false;
    }
    std::fill(silence, silence + slots, true);
    size = spectrumSize;
    stride = static_cast<int32_t>(rounded);
    count = slots;
    newest = 0;
    return true;
}

void CCircFFTBuffer::push(const float* spectrum, bool silent) {
    if (silent) {
        pushSilence();
    } else if (float* slot = pushSlot(); slot != nullptr && slot != spectrum) {
        // A spectrum already written into nextSlot() is in place, since pushSlot() has just
        // returned that same address.
        ipp::copy(spectrum, slot, size);
    }
}

float* CCircFFTBuffer::pushSlot() {
    if (count <= 0) {
        return nullptr;
    }
    newest = (newest + 1) % count;
    silence[newest] = false;
    return data + static_cast<int64_t>(newest) * stride;
}

void CCircFFTBuffer::pushSilence() {
    if (float* slot = pushSlot()) {
        // Zeroed as well, so whoever reads the slot without asking still reads silence.
        ipp::zero(slot, size);
        // Must follow pushSlot(), which cleared this flag.
        silence[newest] = true;
    }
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
        // Cannot overflow, as allocate refused larger totals; newest stays where it is.
        ipp::zero(data, count * stride);
        std::fill(silence, silence + count, true);
    }
}

void CCircFFTBuffer::release() {
    ipp::free(data);
    data = nullptr;
    delete[] silence;
    silence = nullptr;
    size = 0;
    stride = 0;
    count = 0;
    newest = 0;
}
