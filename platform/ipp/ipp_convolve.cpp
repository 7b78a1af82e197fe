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

// kProductBinStep bins (four vectors of four) at a time, every sum in a register of its own: the
// real parts of a duplicated times b, and the imaginary parts of a duplicated times b; the second
// sum's pairs are swapped and subtracted from / added to the first at the end.
__attribute__((target("avx2,fma"))) inline void addProduct(const float* a, const float* b, __m256& realTimesB,
                                                           __m256& imagTimesB) {
    const __m256 av = _mm256_loadu_ps(a);
    const __m256 bv = _mm256_loadu_ps(b);
    realTimesB = _mm256_fmadd_ps(_mm256_moveldup_ps(av), bv, realTimesB);
    imagTimesB = _mm256_fmadd_ps(_mm256_movehdup_ps(av), bv, imagTimesB);
}

__attribute__((target("avx2,fma"))) inline void storeSum(float* dst, __m256 realTimesB, __m256 imagTimesB) {
    _mm256_storeu_ps(dst, _mm256_addsub_ps(realTimesB, _mm256_permute_ps(imagTimesB, 0xB1)));
}

// Long sums run over spectra that the rest of a block's work has pushed out of the caches, and
// read a few lines of each of their many spectra per step: those are asked for this far ahead.
constexpr int kAheadFloats = 256;
constexpr int kAheadFromBins = 1024;

template <bool Ahead>
__attribute__((target("avx2,fma"))) int sumBinsWide(const float* const* a, const float* const* b, int count, float* dst,
                                                    int first, int last) {
    static_assert(kProductBinStep == 16, "four vectors of four bins");
    int bin = first;
    for (; bin + kProductBinStep <= last; bin += kProductBinStep) {
        const int i = 2 * bin;
        __m256 r0 = _mm256_setzero_ps(), r1 = r0, r2 = r0, r3 = r0;
        __m256 m0 = r0, m1 = r0, m2 = r0, m3 = r0;
        for (int k = 0; k < count; ++k) {
            const float* ak = a[k] + i;
            const float* bk = b[k] + i;
            if (Ahead) {
                // The step's two cache lines of each factor, kAheadFloats on.
                _mm_prefetch(reinterpret_cast<const char*>(ak + kAheadFloats), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(ak + kAheadFloats + 16), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(bk + kAheadFloats), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(bk + kAheadFloats + 16), _MM_HINT_T0);
            }
            addProduct(ak, bk, r0, m0);
            addProduct(ak + 8, bk + 8, r1, m1);
            addProduct(ak + 16, bk + 16, r2, m2);
            addProduct(ak + 24, bk + 24, r3, m3);
        }
        storeSum(dst + i, r0, m0);
        storeSum(dst + i + 8, r1, m1);
        storeSum(dst + i + 16, r2, m2);
        storeSum(dst + i + 24, r3, m3);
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

// Outputs in runs of four, two or one vectors of eight, added to y: each tap is broadcast once and
// multiplies every vector of the run, whose sums stay in registers.
__attribute__((target("avx2,fma"))) void convolveRun4(const float* start, const float* reversed, int taps, float* y) {
    __m256 s0 = _mm256_loadu_ps(y), s1 = _mm256_loadu_ps(y + 8);
    __m256 s2 = _mm256_loadu_ps(y + 16), s3 = _mm256_loadu_ps(y + 24);
    for (int j = 0; j < taps; ++j) {
        const __m256 tap = _mm256_broadcast_ss(reversed + j);
        const float* x = start + j;
        s0 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(x), s0);
        s1 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(x + 8), s1);
        s2 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(x + 16), s2);
        s3 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(x + 24), s3);
    }
    _mm256_storeu_ps(y, s0);
    _mm256_storeu_ps(y + 8, s1);
    _mm256_storeu_ps(y + 16, s2);
    _mm256_storeu_ps(y + 24, s3);
}

__attribute__((target("avx2,fma"))) void convolveRun2(const float* start, const float* reversed, int taps, float* y) {
    __m256 s0 = _mm256_loadu_ps(y), s1 = _mm256_loadu_ps(y + 8);
    for (int j = 0; j < taps; ++j) {
        const __m256 tap = _mm256_broadcast_ss(reversed + j);
        s0 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(start + j), s0);
        s1 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(start + j + 8), s1);
    }
    _mm256_storeu_ps(y, s0);
    _mm256_storeu_ps(y + 8, s1);
}

// One vector's sums, without y: a single vector would wait on each of its sums, so odd taps go to
// a second one.
__attribute__((target("avx2,fma"))) __m256 convolveRun1(const float* start, const float* reversed, int taps) {
    __m256 even = _mm256_setzero_ps();
    __m256 odd = _mm256_setzero_ps();
    int j = 0;
    for (; j + 2 <= taps; j += 2) {
        even = _mm256_fmadd_ps(_mm256_broadcast_ss(reversed + j), _mm256_loadu_ps(start + j), even);
        odd = _mm256_fmadd_ps(_mm256_broadcast_ss(reversed + j + 1), _mm256_loadu_ps(start + j + 1), odd);
    }
    if (j < taps) {
        even = _mm256_fmadd_ps(_mm256_broadcast_ss(reversed + j), _mm256_loadu_ps(start + j), even);
    }
    return _mm256_add_ps(even, odd);
}

__attribute__((target("avx2,fma"))) void convolveWide(const float* x, const float* reversed, int taps, float* y,
                                                      int n) {
    const float* start = x - taps + 1;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        convolveRun4(start + i, reversed, taps, y + i);
    }
    if (i + 16 <= n) {
        convolveRun2(start + i, reversed, taps, y + i);
        i += 16;
    }
    if (i + 8 <= n) {
        _mm256_storeu_ps(y + i, _mm256_add_ps(_mm256_loadu_ps(y + i), convolveRun1(start + i, reversed, taps)));
        i += 8;
    }
    const int rest = n - i;
    if (rest > 0 && n >= 8) {
        // The last outputs as a whole vector that ends at the last input, of which only they are
        // added: no run reads past it.
        float sums[8];
        _mm256_storeu_ps(sums, convolveRun1(start + n - 8, reversed, taps));
        for (int l = 8 - rest; l < 8; ++l) {
            y[n - 8 + l] += sums[l];
        }
        return;
    }
    for (; i < n; ++i) {
        y[i] += dotWide(start + i, reversed, taps);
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
        // Asking ahead changes no result, only when the data arrive.
        bin = last - first >= kAheadFromBins ? sumBinsWide<true>(a, b, count, dst, first, last)
                                             : sumBinsWide<false>(a, b, count, dst, first, last);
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
