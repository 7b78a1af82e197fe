// SPDX-License-Identifier: GPL-3.0-or-later
// Four floats in one SSE register, for the hot loops of the voices. Each lane does exactly the
// arithmetic of the scalar code it replaces, in the same order, so results are bit-identical.
#pragma once

#include <cstring>

namespace DSP {

using Float4 = float __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof(Float4));
    return v;
}

inline void store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof(Float4));
}

inline Float4 splat4(float x) {
    return Float4{x, x, x, x};
}

// out[i] += gain * in[i]
inline void addScaled(float* out, const float* in, float gain, int n) {
    int i = 0;
    const Float4 g = splat4(gain);
    for (; i + 4 <= n; i += 4)
        store4(out + i, load4(out + i) + g * load4(in + i));
    for (; i < n; ++i)
        out[i] += gain * in[i];
}

// io[i] *= values[i] * gain
inline void multiplyByScaled(float* io, const float* values, float gain, int n) {
    int i = 0;
    const Float4 g = splat4(gain);
    for (; i + 4 <= n; i += 4)
        store4(io + i, load4(io + i) * (load4(values + i) * g));
    for (; i < n; ++i)
        io[i] *= values[i] * gain;
}

} // namespace DSP
