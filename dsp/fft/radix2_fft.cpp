// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/fft/radix2_fft.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831853f;

bool isPowerOfTwo(int n) {
    return n >= 2 && (n & (n - 1)) == 0;
}

void bitReverse(float* x, int n) {
    int b = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < b)
            std::swap(x[i], x[b]);
        int m = n >> 1;
        while (m >= 1 && b >= m) {
            b -= m;
            m >>= 1;
        }
        b += m;
    }
}

// Joins the two length-2g half-spectra of one block of 4g values (in-place real layout: real
// parts at 0 .. L/2, the imaginary part of bin k at L - k).
void combineBlock(float* x, int g) {
    const float a0 = x[0];
    const float b0 = x[2 * g];
    x[0] = a0 + b0;
    x[2 * g] = a0 - b0;
    x[3 * g] = -x[3 * g];
    for (int i = 1; i < g; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(4 * g);
        const float co = std::cos(angle);
        const float sn = std::sin(angle);
        const float u = x[4 * g - i];
        const float v = x[2 * g + i];
        const float e = sn * v - co * u;
        x[4 * g - i] = x[2 * g - i] - e;
        x[2 * g + i] = -x[2 * g - i] - e;
        const float v2 = co * v + sn * u;
        x[2 * g - i] = x[i] - v2;
        x[i] = x[i] + v2;
    }
}

} // namespace

bool fftRadix2InPlace(float* data, int n) {
    if (data == nullptr || !isPowerOfTwo(n))
        return false;

    bitReverse(data, n);
    for (int i = 0; i < n; i += 2) {
        const float a = data[i];
        const float b = data[i + 1];
        data[i] = a + b;
        data[i + 1] = a - b;
    }
    for (int g = 1; g <= n / 4; g *= 2)
        for (int s = 0; s < n; s += 4 * g)
            combineBlock(data + s, g);

    const float scale = 1.0f / static_cast<float>(n);
    std::vector<float> packed(static_cast<std::size_t>(n));
    packed[0] = data[0] * scale;
    packed[1] = data[n / 2] * scale;
    for (int k = 1; k < n / 2; ++k) {
        packed[2 * k] = data[k] * scale;
        packed[2 * k + 1] = data[n - k] * scale;
    }
    for (int i = 0; i < n; ++i)
        data[i] = packed[i];
    return true;
}
