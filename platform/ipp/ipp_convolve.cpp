// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_convolve.h"

#include <algorithm>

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

// Four bins of one product, in two sums: the real parts of a duplicated times b, and the imaginary
// parts of a duplicated times b; the second sum's pairs are swapped and subtracted from / added to
// the first at the end.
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

// kProductBinStep bins (four vectors of four) at a time, every sum in a register of its own,
// for short sums whose spectra the caches hold.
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

// Long sums run over spectra that the rest of a block's work has pushed out of the caches. Read
// a few lines of each of many spectra per step, they wait on memory; so they are read in runs of
// kRunBins bins, a few spectra at a time, which the processor fetches ahead by itself, and the
// run's sums stay in the first-level cache. Each vector's sums are the same operations in the
// same order as in the loop above, so both give the same bits.
constexpr int kRunBins = 1024;
constexpr int kLongSumBins = 1024;
// Steps of a run whose sums stay in registers between them (2, 6 and 8 measured slower).
constexpr int kRunSteps = 4;

// Steps k to k + S - 1 of a run of floats floats from float i on, its sums held in registers
// between them: the same additions in the same order as one step at a time, with a fraction of
// the loads and stores of the sums.
template <int S>
__attribute__((target("avx2,fma"))) inline void addRunSteps(const float* const* a, const float* const* b, int k, int i,
                                                            int floats, float* realTimesB, float* imagTimesB) {
    const float* ak[S];
    const float* bk[S];
    for (int s = 0; s < S; ++s) {
        ak[s] = a[k + s] + i;
        bk[s] = b[k + s] + i;
    }
    for (int j = 0; j < floats; j += 8) {
        __m256 r = _mm256_load_ps(realTimesB + j);
        __m256 m = _mm256_load_ps(imagTimesB + j);
        for (int s = 0; s < S; ++s) {
            addProduct(ak[s] + j, bk[s] + j, r, m);
        }
        _mm256_store_ps(realTimesB + j, r);
        _mm256_store_ps(imagTimesB + j, m);
    }
}

__attribute__((target("avx2,fma"))) int sumBinsInRuns(const float* const* a, const float* const* b, int count,
                                                      float* dst, int first, int last) {
    static_assert(kRunBins % kProductBinStep == 0, "runs of whole steps");
    alignas(32) float realTimesB[2 * kRunBins];
    alignas(32) float imagTimesB[2 * kRunBins];
    int bin = first;
    while (last - bin >= kProductBinStep) {
        const int bins = std::min(kRunBins, (last - bin) / kProductBinStep * kProductBinStep);
        const int floats = 2 * bins;
        const int i = 2 * bin;
        for (int j = 0; j < floats; j += 8) {
            _mm256_store_ps(realTimesB + j, _mm256_setzero_ps());
            _mm256_store_ps(imagTimesB + j, _mm256_setzero_ps());
        }
        int k = 0;
        for (; k + kRunSteps <= count; k += kRunSteps) {
            addRunSteps<kRunSteps>(a, b, k, i, floats, realTimesB, imagTimesB);
        }
        for (; k < count; ++k) {
            addRunSteps<1>(a, b, k, i, floats, realTimesB, imagTimesB);
        }
        for (int j = 0; j < floats; j += 8) {
            storeSum(dst + i + j, _mm256_load_ps(realTimesB + j), _mm256_load_ps(imagTimesB + j));
        }
        bin += bins;
    }
    return bin;
}

// Two sums that share their second factors, in runs as above: per step of the run, each b is read
// once for both, and where one sum's first factors are the other's one step on (as the newest
// blocks of two periods in a row are), those come from the first-level cache the second time.
constexpr int kPairRunBins = 512;

// addRunSteps for the two sums, each b read once for both.
template <int S>
__attribute__((target("avx2,fma"))) inline void addPairRunSteps(const float* const* newer, const float* const* older,
                                                                const float* const* b, int k, int i, int floats,
                                                                float (*sums)[2 * kPairRunBins]) {
    const float* nk[S];
    const float* ok[S];
    const float* bk[S];
    for (int s = 0; s < S; ++s) {
        nk[s] = newer[k + s] + i;
        ok[s] = older[k + s] + i;
        bk[s] = b[k + s] + i;
    }
    for (int j = 0; j < floats; j += 8) {
        __m256 s0 = _mm256_load_ps(sums[0] + j);
        __m256 s1 = _mm256_load_ps(sums[1] + j);
        __m256 s2 = _mm256_load_ps(sums[2] + j);
        __m256 s3 = _mm256_load_ps(sums[3] + j);
        for (int s = 0; s < S; ++s) {
            const __m256 bv = _mm256_loadu_ps(bk[s] + j);
            const __m256 nv = _mm256_loadu_ps(nk[s] + j);
            const __m256 ov = _mm256_loadu_ps(ok[s] + j);
            s0 = _mm256_fmadd_ps(_mm256_moveldup_ps(nv), bv, s0);
            s1 = _mm256_fmadd_ps(_mm256_movehdup_ps(nv), bv, s1);
            s2 = _mm256_fmadd_ps(_mm256_moveldup_ps(ov), bv, s2);
            s3 = _mm256_fmadd_ps(_mm256_movehdup_ps(ov), bv, s3);
        }
        _mm256_store_ps(sums[0] + j, s0);
        _mm256_store_ps(sums[1] + j, s1);
        _mm256_store_ps(sums[2] + j, s2);
        _mm256_store_ps(sums[3] + j, s3);
    }
}

__attribute__((target("avx2,fma"))) int sumPairsInRuns(const float* const* newer, const float* const* older,
                                                       const float* const* b, int count, float* newerSum,
                                                       float* olderSum, int first, int last) {
    static_assert(kPairRunBins % kProductBinStep == 0, "runs of whole steps");
    alignas(32) float sums[4][2 * kPairRunBins];
    int bin = first;
    while (last - bin >= kProductBinStep) {
        const int bins = std::min(kPairRunBins, (last - bin) / kProductBinStep * kProductBinStep);
        const int floats = 2 * bins;
        const int i = 2 * bin;
        for (float* row : sums) {
            for (int j = 0; j < floats; j += 8) {
                _mm256_store_ps(row + j, _mm256_setzero_ps());
            }
        }
        int k = 0;
        for (; k + kRunSteps <= count; k += kRunSteps) {
            addPairRunSteps<kRunSteps>(newer, older, b, k, i, floats, sums);
        }
        for (; k < count; ++k) {
            addPairRunSteps<1>(newer, older, b, k, i, floats, sums);
        }
        for (int j = 0; j < floats; j += 8) {
            storeSum(newerSum + i + j, _mm256_load_ps(sums[0] + j), _mm256_load_ps(sums[1] + j));
            storeSum(olderSum + i + j, _mm256_load_ps(sums[2] + j), _mm256_load_ps(sums[3] + j));
        }
        bin += bins;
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

// The channels of one time-domain convolution call: the same tap count and output count on each,
// so the runs below are the same for all and each channel's sums are made as on its own; the
// channels' sums interleave, so that none waits on its own previous step.
template <int C> struct Channels {
    const float* start[C];
    const float* reversed[C];
    float* y[C];
};

// Outputs in runs of V vectors of eight (V = 4 or 2), added to y from output i on: each tap is
// broadcast once per channel and multiplies every vector of the run, whose sums stay in registers.
template <int C, int V>
__attribute__((target("avx2,fma"))) inline void convolveRun(const Channels<C>& ch, int taps, int i) {
    __m256 s[C][V];
#pragma GCC unroll 2
    for (int c = 0; c < C; ++c) {
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            s[c][v] = _mm256_loadu_ps(ch.y[c] + i + 8 * v);
        }
    }
    for (int j = 0; j < taps; ++j) {
#pragma GCC unroll 2
        for (int c = 0; c < C; ++c) {
            const __m256 tap = _mm256_broadcast_ss(ch.reversed[c] + j);
            const float* x = ch.start[c] + i + j;
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                s[c][v] = _mm256_fmadd_ps(tap, _mm256_loadu_ps(x + 8 * v), s[c][v]);
            }
        }
    }
#pragma GCC unroll 2
    for (int c = 0; c < C; ++c) {
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            _mm256_storeu_ps(ch.y[c] + i + 8 * v, s[c][v]);
        }
    }
}

// One vector's sums from input offset i, without y: a single vector would wait on each of its
// sums, so odd taps go to a second one.
template <int C>
__attribute__((target("avx2,fma"))) inline void convolveRun1(const Channels<C>& ch, int taps, int i, __m256* sums) {
    __m256 even[C];
    __m256 odd[C];
#pragma GCC unroll 2
    for (int c = 0; c < C; ++c) {
        even[c] = _mm256_setzero_ps();
        odd[c] = _mm256_setzero_ps();
    }
    int j = 0;
    for (; j + 2 <= taps; j += 2) {
#pragma GCC unroll 2
        for (int c = 0; c < C; ++c) {
            const float* x = ch.start[c] + i + j;
            even[c] = _mm256_fmadd_ps(_mm256_broadcast_ss(ch.reversed[c] + j), _mm256_loadu_ps(x), even[c]);
            odd[c] = _mm256_fmadd_ps(_mm256_broadcast_ss(ch.reversed[c] + j + 1), _mm256_loadu_ps(x + 1), odd[c]);
        }
    }
#pragma GCC unroll 2
    for (int c = 0; c < C; ++c) {
        if (j < taps) {
            even[c] =
                _mm256_fmadd_ps(_mm256_broadcast_ss(ch.reversed[c] + j), _mm256_loadu_ps(ch.start[c] + i + j), even[c]);
        }
        sums[c] = _mm256_add_ps(even[c], odd[c]);
    }
}

template <int C> __attribute__((target("avx2,fma"))) void convolveWide(const Channels<C>& ch, int taps, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        convolveRun<C, 4>(ch, taps, i);
    }
    if (i + 16 <= n) {
        convolveRun<C, 2>(ch, taps, i);
        i += 16;
    }
    __m256 sums[C];
    if (i + 8 <= n) {
        convolveRun1<C>(ch, taps, i, sums);
#pragma GCC unroll 2
        for (int c = 0; c < C; ++c) {
            _mm256_storeu_ps(ch.y[c] + i, _mm256_add_ps(_mm256_loadu_ps(ch.y[c] + i), sums[c]));
        }
        i += 8;
    }
    const int rest = n - i;
    if (rest > 0 && n >= 8) {
        // The last outputs as a whole vector that ends at the last input, of which only they are
        // added: no run reads past it.
        convolveRun1<C>(ch, taps, n - 8, sums);
#pragma GCC unroll 2
        for (int c = 0; c < C; ++c) {
            float last[8];
            _mm256_storeu_ps(last, sums[c]);
            for (int l = 8 - rest; l < 8; ++l) {
                ch.y[c][n - 8 + l] += last[l];
            }
        }
        return;
    }
    for (; i < n; ++i) {
#pragma GCC unroll 2
        for (int c = 0; c < C; ++c) {
            ch.y[c][i] += dotWide(ch.start[c] + i, ch.reversed[c], taps);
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
        // The order of the loops changes no result, only how the data arrive.
        bin = last - first >= kLongSumBins ? sumBinsInRuns(a, b, count, dst, first, last)
                                           : sumBinsWide(a, b, count, dst, first, last);
    }
#endif
    sumBinsPlain(a, b, count, dst, bin, last);
    return Status::ok;
}

Status sumProductPairsCCS(const float* const* newer, const float* const* older, const float* const* b, int count,
                          float* newerSum, float* olderSum, int first, int last) {
    if (newerSum == nullptr || olderSum == nullptr ||
        (count > 0 && (newer == nullptr || older == nullptr || b == nullptr))) {
        return Status::nullPointer;
    }
    if (count < 0 || first < 0 || last < first) {
        return Status::badSize;
    }
    int bin = first;
#if defined(__x86_64__)
    if (hasWideLoops()) {
        bin = sumPairsInRuns(newer, older, b, count, newerSum, olderSum, first, last);
    }
#endif
    sumBinsPlain(newer, b, count, newerSum, bin, last);
    sumBinsPlain(older, b, count, olderSum, bin, last);
    return Status::ok;
}

Status addConvolveDirect(const float* x, const float* reversed, int taps, float* y, int n) {
    const float* const xs[1] = {x};
    const float* const rs[1] = {reversed};
    float* const ys[1] = {y};
    return addConvolveDirectChannels(xs, rs, taps, ys, n, 1);
}

Status addConvolveDirectChannels(const float* const* x, const float* const* reversed, int taps, float* const* y, int n,
                                 int channels) {
    if (x == nullptr || reversed == nullptr || y == nullptr) {
        return Status::nullPointer;
    }
    for (int c = 0; c < channels; ++c) {
        if (x[c] == nullptr || reversed[c] == nullptr || y[c] == nullptr) {
            return Status::nullPointer;
        }
    }
    if (taps <= 0 || n <= 0 || channels < 1 || channels > 2) {
        return Status::badSize;
    }
#if defined(__x86_64__)
    if (hasWideLoops()) {
        if (channels == 2) {
            convolveWide(Channels<2>{{x[0] - taps + 1, x[1] - taps + 1}, {reversed[0], reversed[1]}, {y[0], y[1]}},
                         taps, n);
        } else {
            convolveWide(Channels<1>{{x[0] - taps + 1}, {reversed[0]}, {y[0]}}, taps, n);
        }
        return Status::ok;
    }
#endif
    for (int c = 0; c < channels; ++c) {
        const float* start = x[c] - taps + 1;
        for (int i = 0; i < n; ++i) {
            y[c][i] += dotPlain(start + i, reversed[c], taps);
        }
    }
    return Status::ok;
}

} // namespace ipp
