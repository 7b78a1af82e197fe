// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/vector_buffers.h"

#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <cmath>

namespace DSP {

// Manages the raw float and byte arrays behind the delay lines and effects and measures blocks,
// giving fixed fallback results when a measurement is refused.
void ippFreeIfSet(void* p) {
    if (p != nullptr) {
        ipp::free(p);
    }
}

float* ippAllocZeroed(int count) {
    float* p = ipp::malloc32f(count);
    if (p != nullptr) {
        ipp::zero(p, count);
    }
    return p;
}

void replaceIppBuffer(float*& buffer, int count) {
    // The old pointer is held until the new one is stored, so buffer never names freed memory,
    // even if the allocation returns null.
    float* old = buffer;
    buffer = count > 0 ? ippAllocZeroed(count) : nullptr;
    ippFreeIfSet(old);
}

void ippZeroFloats(float* p, int count) {
    ipp::zero(p, count);
}

void deleteArray(void* p) {
    delete[] static_cast<char*>(p);
}

void* reallocateArray(void* p, int bytes) {
    deleteArray(p);
    // A negative size becomes a zero-length array, so the result can still be passed to
    // deleteArray.
    return new char[static_cast<std::size_t>(std::max(bytes, 0))];
}

float bufferMax(const float* p, int count) {
    float result = kRefusedMaximum;
    ipp::max(p, count, &result);
    return result;
}

float bufferPeak(const float* p, int count) {
    // Refused: the maximum stays at -9999 and the minimum at 0, which reads as 9999.
    float maximum = -kRefusedPeak;
    float minimum = 0.0f;
    ipp::max(p, count, &maximum);
    ipp::min(p, count, &minimum);
    return std::max(std::fabs(maximum), std::fabs(minimum));
}

} // namespace DSP
