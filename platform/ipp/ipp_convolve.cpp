// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_convolve.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ipp {

namespace {

// One bin of the sum, as the wide loop makes it lane by lane: the products' real and imaginary
// halves are summed apart and joined at the end.
void sumBin(const float* const* a, const float* const* b, int count, float* dst, int bin) {
    float realTimesB[2] = {0.0f, 0.0f};
    float imagTimesB[2] = {0.0f, 0.0f};
    const int i = 2 * bin;
    for (int k = 0; k < count; ++k) {
        const float ar = a[k][i];
        const float ai = a[k][i + 1];
        realTimesB[0] += ar * b[k][i];
        realTimesB[1] += ar * b[k][i + 1];
        imagTimesB[0] += ai * b[k][i];
        imagTimesB[1] += ai * b[k][i + 1];
    }
    dst[i] = realTimesB[0] - imagTimesB[1];
    dst[i + 1] = realTimesB[1] + imagTimesB[0];
}

void sumBinsPlain(const float* const* a, const float* const* b, int count, float* dst, int first, int last) {
    for (int bin = first; bin < last; ++bin) {
        sumBin(a, b, count, dst, bin);
    }
}

// y[i] += dot(x + i - taps + 1, reversed) for one output.
float dotPlain(const float* x, const float* reversed, int taps) {
    float sum = 0.0f;
    for (int j = 0; j < taps; ++j) {
        sum += reversed[j] * x[j];
    }
    return sum;
}

#if defined(__x86_64__)
bool hasWideLoops() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}

// kProductBinStep bins (four vectors of four) at a time, every product summed in registers: the
// real parts of a duplicated times b, and the imaginary parts of a duplicated times b; the second
// sum's pairs are swapped and subtracted from / added to the first at the end.
__attribute__((target("avx2,fma"))) int sumBinsWide(const float* const* a, const float* const* b, int count, float* dst,
                                                    int first, int last) {
    constexpr int kVectors = kProductBinStep / 4;
    int bin = first;
    for (; bin + kProductBinStep <= last; bin += kProductBinStep) {
        const int i = 2 * bin;
        __m256 realTimesB[kVectors];
        __m256 imagTimesB[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            realTimesB[v] = _mm256_setzero_ps();
            imagTimesB[v] = _mm256_setzero_ps();
        }
        for (int k = 0; k < count; ++k) {
            const float* ak = a[k] + i;
            const float* bk = b[k] + i;
            for (int v = 0; v < kVectors; ++v) {
                const __m256 av = _mm256_loadu_ps(ak + 8 * v);
                const __m256 bv = _mm256_loadu_ps(bk + 8 * v);
                realTimesB[v] = _mm256_fmadd_ps(_mm256_moveldup_ps(av), bv, realTimesB[v]);
                imagTimesB[v] = _mm256_fmadd_ps(_mm256_movehdup_ps(av), bv, imagTimesB[v]);
            }
        }
        for (int v = 0; v < kVectors; ++v) {
            _mm256_storeu_ps(dst + i + 8 * v, _mm256_addsub_ps(realTimesB[v], _mm256_permute_ps(imagTimesB[v], 0xB1)));
        }
    }
    return bin;
}

__attribute__((target("avx2,fma"))) float horizontalSum(__m256 v) {
    const __m128 quad = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 pair = _mm_add_ps(quad, _mm_movehl_ps(quad, quad));
    return _mm_cvtss_f32(_mm_add_ss(pair, _mm_movehdup_ps(pair)));
}

__attribute__((target("avx2,fma"))) float dotWide(const float* x, const float* reversed, int taps) {
    __m256 sum0 = _mm256_setzero_ps();
    __m256 sum1 = _mm256_setzero_ps();
    int j = 0;
    for (; j + 16 <= taps; j += 16) {
        sum0 = _mm256_fmadd_ps(_mm256_loadu_ps(reversed + j), _mm256_loadu_ps(x + j), sum0);
        sum1 = _mm256_fmadd_ps(_mm256_loadu_ps(reversed + j + 8), _mm256_loadu_ps(x + j + 8), sum1);
    }
    float sum = horizontalSum(_mm256_add_ps(sum0, sum1));
    for (; j < taps; ++j) {
        sum += reversed[j] * x[j];
    }
    return sum;
}

// Outputs in runs of W vectors: each tap is broadcast once and multiplies W vectors of input.
// The run's sums start from y, or from zero when Fresh.
template <int W, bool Fresh>
__attribute__((target("avx2,fma"))) void convolveRun(const float* start, const float* reversed, int taps, float* sums) {
    __m256 sum[W];
    for (int w = 0; w < W; ++w) {
        sum[w] = Fresh ? _mm256_setzero_ps() : _mm256_loadu_ps(sums + 8 * w);
    }
    int j = 0;
    if (W == 1) {
        // A single vector would wait on each of its sums: odd taps go to a second one.
        __m256 odd = _mm256_setzero_ps();
        for (; j + 2 <= taps; j += 2) {
            sum[0] = _mm256_fmadd_ps(_mm256_broadcast_ss(reversed + j), _mm256_loadu_ps(start + j), sum[0]);
            odd = _mm256_fmadd_ps(_mm256_broadcast_ss(reversed + j + 1), _mm256_loadu_ps(start + j + 1), odd);
        }
        sum[0] = _mm256_add_ps(sum[0], odd);
    }
    for (; j < taps; ++j) {
        const __m256 tap = _mm256_broadcast_ss(reversed + j);
        for (int w = 0; w < W; ++w) {
            sum[w] = _mm256_fmadd_ps(tap, _mm256_loadu_ps(start + j + 8 * w), sum[w]);
        }
    }
    for (int w = 0; w < W; ++w) {
        _mm256_storeu_ps(sums + 8 * w, sum[w]);
    }
}

// The last `count` outputs before end, made as a whole run of W vectors that ends there and of
// which only those are added: a run never reads past the last input.
template <int W>
__attribute__((target("avx2,fma"))) void convolveLastOutputs(const float* start, const float* reversed, int taps,
                                                             float* y, int end, int count) {
    float sums[8 * W];
    convolveRun<W, true>(start + end - 8 * W, reversed, taps, sums);
    for (int i = 8 * W - count; i < 8 * W; ++i) {
        y[end - 8 * W + i] += sums[i];
    }
}

__attribute__((target("avx2,fma"))) void convolveWide(const float* x, const float* reversed, int taps, float* y,
                                                      int n) {
    const float* start = x - taps + 1;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        convolveRun<4, false>(start + i, reversed, taps, y + i);
    }
    if (i + 16 <= n) {
        convolveRun<2, false>(start + i, reversed, taps, y + i);
        i += 16;
    }
    if (i + 8 <= n) {
        convolveRun<1, false>(start + i, reversed, taps, y + i);
        i += 8;
    }
    const int rest = n - i;
    if (rest > 0 && n >= 8) {
        convolveLastOutputs<1>(start, reversed, taps, y, n, rest);
    } else {
        for (; i < n; ++i) {
            y[i] += dotWide(start + i, reversed, taps);
        }
    }
}
#endif

} // namespace

Status sumProductsCCS(const float* const* a, const float* const* b, int count, float* dst, int first, int last) {
    if (dst == nullptr || (count > 0 && (a == nullptr || b == nullptr))) {
        return Status::nullPointer;
    }
    if (count < 0 || first < 0 || last < first) {
        return Status::badSize;
    }
    int bin = first;
#if defined(__x86_64__)
    if (hasWideLoops()) {
        bin = sumBinsWide(a, b, count, dst, first, last);
    }
#endif
    sumBinsPlain(a, b, count, dst, bin, last);
    return Status::ok;
}

Status addConvolveDirect(const float* x, const float* reversed, int taps, float* y, int n) {
    if (x == nullptr || reversed == nullptr || y == nullptr) {
        return Status::nullPointer;
    }
    if (taps <= 0 || n <= 0) {
        return Status::badSize;
    }
#if defined(__x86_64__)
    if (hasWideLoops()) {
        convolveWide(x, reversed, taps, y, n);
        return Status::ok;
    }
#endif
    const float* start = x - taps + 1;
    for (int i = 0; i < n; ++i) {
        y[i] += dotPlain(start + i, reversed, taps);
    }
    return Status::ok;
}

} // namespace ipp
