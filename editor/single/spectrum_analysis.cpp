// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/spectrum_analysis.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace Tovik {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The four-term Blackman-Harris window, in single precision as stored.
constexpr float kWindowA0 = 0.35875f;
constexpr float kWindowA1 = 0.48829f;
constexpr float kWindowA2 = 0.14128f;
constexpr float kWindowA3 = 0.01168f;
// Keeps zero and vanishing magnitudes away from log10, which would return minus infinity for zero.
constexpr float kSilentMagnitude = 1e-10f;

} // namespace

// Dividing by kWindowLength - 1 makes the phase run from 0 to exactly 1, so both end weights come
// to about 0.00006 and the middle ones approach 1.
CSpectrumAnalysis::CSpectrumAnalysis() {
    for (int32_t i = 0; i < kWindowLength; ++i) {
        // The phase passes through a float, as it always has: the spectrum keeps its exact values.
        const double phase = double(float(i / double(kWindowLength - 1)));
        m_window[std::size_t(i)] = kWindowA0 - kWindowA1 * std::cos(kTwoPi * phase) +
                                   kWindowA2 * std::cos(2.0 * kTwoPi * phase) -
                                   kWindowA3 * std::cos(3.0 * kTwoPi * phase);
    }
}

// Works in m_buffer and leaves left and right untouched, so one object can serve only one call at
// a time.
void CSpectrumAnalysis::analyse(const float* left, const float* right, float* db) {
    float* v = m_buffer.data();
    for (int32_t i = 0; i < kWindowLength; ++i) {
        // The spectrum shows the mid signal.
        const float mid = (left[i] + right[i]) * 0.5f;
        v[i] = float(m_window[std::size_t(i)] * mid);
    }
    fftRealInPlace(v, kWindowLength);
    for (int32_t j = 0; j < kBins; ++j) {
        const float re = v[j];
        // Bin 0 has no imaginary part, and its mirrored index would be v[4096], one past the
        // buffer.
        const float im = j == 0 ? 0.0f : v[kWindowLength - j];
        const float m = std::sqrt(re * re + im * im);
        db[j] = m > kSilentMagnitude ? 20.0f * std::log10(m) : kFloorDb;
    }
}

void fftRealInPlace(float* v, int32_t n) {
    if (v == nullptr || n < 2)
        return;
    // Bit-reversal permutation.
    for (int32_t i = 0, j = 0; i < n - 1; ++i) {
        if (i < j)
            std::swap(v[i], v[j]);
        // Adds one to j from its top bit downwards: for n = 8, j runs 0, 4, 2, 6, 1. The outer
        // loop stops before n - 1 because there k would reach 0 and this loop would never end.
        int32_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // Length-2 butterflies.
    for (int32_t i = 0; i < n; i += 2) {
        const float a = v[i];
        const float b = v[i + 1];
        v[i] = a + b;
        v[i + 1] = a - b;
    }
    // The split-radix stages of the real-valued transform.
    for (int32_t quarter = 1; 4 * quarter <= n; quarter *= 2) {
        const int32_t half = 2 * quarter;
        const int32_t full = 4 * quarter;
        const float e = float(kTwoPi / full);
        for (int32_t i = 0; i < n; i += full) {
            const float t = v[i];
            v[i] = t + v[i + half];
            v[i + half] = t - v[i + half];
            v[i + half + quarter] = -v[i + half + quarter];
            float a = e;
            for (int32_t j = 1; j < quarter; ++j) {
                // In a block of 8 with j = 1 these are 1, 3, 5 and 7: real and imaginary parts of
                // the first half, then of the second.
                const int32_t p = i + j;
                const int32_t q = i - j + half;
                const int32_t r = i + j + half;
                const int32_t u = i - j + full;
                const float c = std::cos(a);
                const float s = std::sin(a);
                const float t1 = v[r] * c + v[u] * s;
                const float t2 = v[r] * s - v[u] * c;
                // The order matters: v[q] is read twice before it is overwritten, and so is v[p].
                v[u] = v[q] - t2;
                v[r] = -v[q] - t2;
                v[q] = v[p] - t1;
                v[p] = v[p] + t1;
                a += e;
            }
        }
    }
    // With this scale a full-scale sine centred on a bin has magnitude 0.5, or about 0.18 (-15 dB)
    // once windowed.
    const float scale = 1.0f / float(n);
    for (int32_t i = 0; i < n; ++i)
        v[i] *= scale;
}

} // namespace Tovik
