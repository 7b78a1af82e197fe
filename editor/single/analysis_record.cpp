// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/analysis_record.h"

#include <cmath>
#include <utility>

namespace Tovik {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The four-term Blackman-Harris window, in single precision as stored.
constexpr float kWindowA0 = 0.35875f;
constexpr float kWindowA1 = 0.48829f;
constexpr float kWindowA2 = 0.14128f;
constexpr float kWindowA3 = 0.01168f;
constexpr float kSilentMagnitude = 1e-10f;

void analyseWindow(analysisRecord& record) {
    float* v = record.fftBuffer.data();
    fftRealInPlace(v, analysisRecord::kWindowLength);
    for (int32_t j = 0; j < analysisRecord::kBins; ++j) {
        const float re = v[j];
        const float im = j == 0 ? 0.0f : v[analysisRecord::kWindowLength - j];
        const float m = std::sqrt(re * re + im * im);
        const float db = m > kSilentMagnitude ? 20.0f * std::log10(m) : analysisRecord::kFloorDb;
        record.spectrumDb[std::size_t(j)].store(db, std::memory_order_relaxed);
    }
}

} // namespace

void resetAnalysisRecord(analysisRecord& record) {
    for (auto& value : record.spectrumDb)
        value.store(analysisRecord::kFloorDb, std::memory_order_relaxed);
    for (int32_t i = 0; i < analysisRecord::kScopePoints; ++i) {
        record.scopeX[std::size_t(i)].store(0.0f, std::memory_order_relaxed);
        record.scopeY[std::size_t(i)].store(0.0f, std::memory_order_relaxed);
    }
    record.fftBuffer.fill(0.0f);
    record.fill = 0;
    record.scopeWrite = 0;
}

void feedAnalysisRecord(analysisRecord& record, const float* const* block, int32_t frames) {
    if (block == nullptr || block[0] == nullptr || block[1] == nullptr)
        return;
    const float* left = block[0];
    const float* right = block[1];
    for (int32_t i = 0; i < frames; ++i) {
        const float l = left[i];
        const float r = right[i];
        const double phase = double(float(record.fill / 4095.0));
        const double w = kWindowA0 - kWindowA1 * std::cos(kTwoPi * phase) + kWindowA2 * std::cos(2.0 * kTwoPi * phase) -
                         kWindowA3 * std::cos(3.0 * kTwoPi * phase);
        // The spectrum shows the mid signal; the scope both channels.
        const float mid = (l + r) * 0.5f;
        record.fftBuffer[std::size_t(record.fill)] = float(w * mid);
        record.scopeX[std::size_t(record.scopeWrite)].store((r - l) * 0.5f, std::memory_order_relaxed);
        record.scopeY[std::size_t(record.scopeWrite)].store(mid, std::memory_order_relaxed);
        if (++record.fill == analysisRecord::kWindowLength) {
            analyseWindow(record);
            record.fill = 0;
        }
        if (++record.scopeWrite == analysisRecord::kScopePoints)
            record.scopeWrite = 0;
    }
}

void fftRealInPlace(float* v, int32_t n) {
    if (v == nullptr || n < 2)
        return;
    // Bit-reversal permutation.
    for (int32_t i = 0, j = 0; i < n - 1; ++i) {
        if (i < j)
            std::swap(v[i], v[j]);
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
                const int32_t p = i + j;
                const int32_t q = i - j + half;
                const int32_t r = i + j + half;
                const int32_t u = i - j + full;
                const float c = std::cos(a);
                const float s = std::sin(a);
                const float t1 = v[r] * c + v[u] * s;
                const float t2 = v[r] * s - v[u] * c;
                v[u] = v[q] - t2;
                v[r] = -v[q] - t2;
                v[q] = v[p] - t1;
                v[p] = v[p] + t1;
                a += e;
            }
        }
    }
    const float scale = 1.0f / float(n);
    for (int32_t i = 0; i < n; ++i)
        v[i] *= scale;
}

} // namespace Tovik
