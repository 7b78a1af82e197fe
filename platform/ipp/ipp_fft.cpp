// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_fft.h"

#include "platform/ipp/ipp_fft_wisdom.h"

#include <fftw3.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace ipp {

namespace {

// FFTW's planner is not thread-safe; execution of a finished plan is, also of one plan on
// several threads at once when each runs it on arrays of its own.
std::mutex& plannerMutex() {
    static std::mutex mutex;
    return mutex;
}

constexpr int kMaxOrder = 24;

// Under the planner's lock, before the first plan: FFTW's recorded plans for our sizes. A record
// FFTW cannot take (another build) changes nothing.
void takePlanRecord() {
    static bool taken = false;
    if (!taken) {
        taken = true;
        fftwf_import_wisdom_from_string(fftwPlanRecord());
    }
}

fftwf_complex* asComplex(float* p) {
    return reinterpret_cast<fftwf_complex*>(p);
}

} // namespace

CFFTWorkBuffer::CFFTWorkBuffer(const CRealFFT& fft) : m_size(fft.size()), m_backend(fft.backend()) {
    const int n = m_size;
    if (n <= 0) {
        return;
    }
    if (m_backend == FFTBackend::fftw) {
        // FFTW runs a plan on other arrays only when they are aligned as the planned ones were,
        // which its own allocator guarantees.
        m_real = fftwf_alloc_real(static_cast<size_t>(n));
        m_complex = reinterpret_cast<float*>(fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1)));
        m_ready = m_real != nullptr && m_complex != nullptr;
        return;
    }
    m_complex = fftwf_alloc_real(static_cast<size_t>(2 * n));
    m_ready = m_complex != nullptr;
}

CFFTWorkBuffer::~CFFTWorkBuffer() {
    fftwf_free(m_real);
    fftwf_free(m_complex);
}

struct CRealFFT::Impl {
    // FFTW: plans made over the transform's own work buffer, run on any caller's.
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;
    // Radix-2: twiddles and the bit-reversal table.
    std::vector<float> cosTable;
    std::vector<float> sinTable;
    std::vector<int> reversed;

    ~Impl() {
        std::lock_guard<std::mutex> guard(plannerMutex());
        if (forwardPlan != nullptr) {
            fftwf_destroy_plan(forwardPlan);
        }
        if (inversePlan != nullptr) {
            fftwf_destroy_plan(inversePlan);
        }
    }

    // In-place complex FFT of n points held interleaved in w; sign -1 forward, +1 inverse.
    void radix2(float* w, int n, int sign) const {
        for (int i = 0; i < n; ++i) {
            const int j = reversed[static_cast<size_t>(i)];
            if (j > i) {
                std::swap(w[2 * i], w[2 * j]);
                std::swap(w[2 * i + 1], w[2 * j + 1]);
            }
        }
        for (int length = 2; length <= n; length <<= 1) {
            const int half = length / 2;
            const int stride = n / length;
            for (int start = 0; start < n; start += length) {
                for (int k = 0; k < half; ++k) {
                    const float c = cosTable[static_cast<size_t>(k * stride)];
                    const float s = sign * sinTable[static_cast<size_t>(k * stride)];
                    float* a = w + 2 * (start + k);
                    float* b = w + 2 * (start + k + half);
                    const float re = b[0] * c - b[1] * s;
                    const float im = b[0] * s + b[1] * c;
                    b[0] = a[0] - re;
                    b[1] = a[1] - im;
                    a[0] += re;
                    a[1] += im;
                }
            }
        }
    }
};

CRealFFT::CRealFFT(int order, FFTBackend backend) : m_impl(std::make_unique<Impl>()), m_backend(backend) {
    if (order >= 1 && order <= kMaxOrder) {
        m_size = 1 << order;
    }
    // Made for a refused order too (it is then not ok), so the one-thread calls always have one.
    m_work = std::make_unique<CFFTWorkBuffer>(*this);
    if (m_size == 0 || !m_work->ok()) {
        return;
    }
    const int n = m_size;
    if (backend == FFTBackend::fftw) {
        std::lock_guard<std::mutex> guard(plannerMutex());
        takePlanRecord();
        m_impl->forwardPlan = fftwf_plan_dft_r2c_1d(n, m_work->m_real, asComplex(m_work->m_complex), FFTW_ESTIMATE);
        m_impl->inversePlan = fftwf_plan_dft_c2r_1d(n, asComplex(m_work->m_complex), m_work->m_real, FFTW_ESTIMATE);
        m_ready = m_impl->forwardPlan != nullptr && m_impl->inversePlan != nullptr;
        return;
    }
    m_impl->cosTable.resize(static_cast<size_t>(n / 2 + 1));
    m_impl->sinTable.resize(static_cast<size_t>(n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k) {
        const double angle = 2.0 * M_PI * k / n;
        m_impl->cosTable[static_cast<size_t>(k)] = static_cast<float>(std::cos(angle));
        m_impl->sinTable[static_cast<size_t>(k)] = static_cast<float>(std::sin(angle));
    }
    m_impl->reversed.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int bit = 0; bit < order; ++bit) {
            r |= ((i >> bit) & 1) << (order - 1 - bit);
        }
        m_impl->reversed[static_cast<size_t>(i)] = r;
    }
    m_ready = true;
}

CRealFFT::~CRealFFT() = default;

Status CRealFFT::checkCall(const float* src, const float* dst, const CFFTWorkBuffer& work) const {
    if (src == nullptr || dst == nullptr) {
        return Status::nullPointer;
    }
    if (!m_ready || !work.ok() || work.m_size != m_size || work.m_backend != m_backend) {
        return Status::badSize;
    }
    return Status::ok;
}

Status CRealFFT::forward(const float* src, float* dst, CFFTWorkBuffer& work) const {
    if (const Status s = checkCall(src, dst, work); s != Status::ok) {
        return s;
    }
    const int n = m_size;
    if (m_backend == FFTBackend::fftw) {
        std::copy(src, src + n, work.m_real);
        fftwf_execute_dft_r2c(m_impl->forwardPlan, work.m_real, asComplex(work.m_complex));
        const fftwf_complex* c = asComplex(work.m_complex);
        dst[0] = c[0][0];
        dst[1] = c[n / 2][0];
        for (int k = 1; k < n / 2; ++k) {
            dst[2 * k] = c[k][0];
            dst[2 * k + 1] = c[k][1];
        }
        return Status::ok;
    }
    float* w = work.m_complex;
    for (int i = 0; i < n; ++i) {
        w[2 * i] = src[i];
        w[2 * i + 1] = 0.0f;
    }
    m_impl->radix2(w, n, -1);
    dst[0] = w[0];
    dst[1] = w[n];
    for (int k = 1; k < n / 2; ++k) {
        dst[2 * k] = w[2 * k];
        dst[2 * k + 1] = w[2 * k + 1];
    }
    return Status::ok;
}

Status CRealFFT::inverse(const float* src, float* dst, CFFTWorkBuffer& work) const {
    if (const Status s = checkCall(src, dst, work); s != Status::ok) {
        return s;
    }
    const int n = m_size;
    if (m_backend == FFTBackend::fftw) {
        fftwf_complex* c = asComplex(work.m_complex);
        c[0][0] = src[0];
        c[0][1] = 0.0f;
        c[n / 2][0] = src[1];
        c[n / 2][1] = 0.0f;
        for (int k = 1; k < n / 2; ++k) {
            c[k][0] = src[2 * k];
            c[k][1] = src[2 * k + 1];
        }
        fftwf_execute_dft_c2r(m_impl->inversePlan, c, work.m_real);
        std::copy(work.m_real, work.m_real + n, dst);
        return Status::ok;
    }
    // Rebuild the full Hermitian spectrum, then transform it back.
    float* w = work.m_complex;
    w[0] = src[0];
    w[1] = 0.0f;
    w[n] = src[1];
    w[n + 1] = 0.0f;
    for (int k = 1; k < n / 2; ++k) {
        w[2 * k] = src[2 * k];
        w[2 * k + 1] = src[2 * k + 1];
        w[2 * (n - k)] = src[2 * k];
        w[2 * (n - k) + 1] = -src[2 * k + 1];
    }
    m_impl->radix2(w, n, 1);
    for (int i = 0; i < n; ++i) {
        dst[i] = w[2 * i];
    }
    return Status::ok;
}

namespace {

// FFTW runs a plan on the caller's arrays when they are aligned as the planned ones were (its own
// allocator's alignment, which our 64-byte buffers share); other arrays go through the work buffer.
bool runsInPlace(const float* p) {
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

} // namespace

Status CRealFFT::forwardCCS(const float* src, float* dst, CFFTWorkBuffer& work) const {
    if (const Status s = checkCall(src, dst, work); s != Status::ok) {
        return s;
    }
    const int n = m_size;
    if (m_backend == FFTBackend::fftw) {
        // An out-of-place real-to-complex plan leaves its input as it was.
        const bool direct = runsInPlace(src) && runsInPlace(dst);
        float* in = direct ? const_cast<float*>(src) : work.m_real;
        float* out = direct ? dst : work.m_complex;
        if (!direct) {
            std::copy(src, src + n, in);
        }
        fftwf_execute_dft_r2c(m_impl->forwardPlan, in, asComplex(out));
        if (!direct) {
            std::copy(out, out + n + 2, dst);
        }
        return Status::ok;
    }
    // Perm and CCS share every float but the Nyquist bin's.
    const Status s = forward(src, dst, work);
    dst[n] = dst[1];
    dst[1] = 0.0f;
    dst[n + 1] = 0.0f;
    return s;
}

Status CRealFFT::inverseCCS(float* src, float* dst, CFFTWorkBuffer& work) const {
    if (const Status s = checkCall(src, dst, work); s != Status::ok) {
        return s;
    }
    const int n = m_size;
    if (m_backend == FFTBackend::fftw) {
        const bool direct = runsInPlace(src) && runsInPlace(dst);
        float* in = direct ? src : work.m_complex;
        float* out = direct ? dst : work.m_real;
        if (!direct) {
            std::copy(src, src + n + 2, in);
        }
        fftwf_execute_dft_c2r(m_impl->inversePlan, asComplex(in), out);
        if (!direct) {
            std::copy(out, out + n, dst);
        }
        return Status::ok;
    }
    src[1] = src[n];
    return inverse(src, dst, work);
}

namespace {

#if defined(__x86_64__)
// Four complex products at a time where the processor has AVX2 and FMA: the real parts of a
// doubled, times b, minus / plus the imaginary parts of a times b with its pairs swapped.
__attribute__((target("avx2,fma"))) int addProductsWide(const float* a, const float* b, float* dst, int i, int n) {
    for (; i + 8 <= n; i += 8) {
        const __m256 va = _mm256_loadu_ps(a + i);
        const __m256 vb = _mm256_loadu_ps(b + i);
        const __m256 cross = _mm256_mul_ps(_mm256_movehdup_ps(va), _mm256_permute_ps(vb, 0xB1));
        const __m256 product = _mm256_fmaddsub_ps(_mm256_moveldup_ps(va), vb, cross);
        _mm256_storeu_ps(dst + i, _mm256_add_ps(_mm256_loadu_ps(dst + i), product));
    }
    return i;
}

bool hasWideProducts() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}
#endif

template <bool Accumulate> Status permProduct(const float* a, const float* b, float* dst, int n) {
    if (a == nullptr || b == nullptr || dst == nullptr) {
        return Status::nullPointer;
    }
    if (n < 2 || (n & 1) != 0) {
        return Status::badSize;
    }
    // The first two floats are the real DC and Nyquist bins; the rest are complex pairs.
    const float dc = a[0] * b[0];
    const float nyquist = a[1] * b[1];
    if (Accumulate) {
        dst[0] += dc;
        dst[1] += nyquist;
    } else {
        dst[0] = dc;
        dst[1] = nyquist;
    }
    int i = 2;
#if defined(__x86_64__)
    if (Accumulate && hasWideProducts()) {
        i = addProductsWide(a, b, dst, i, n);
    }
    if (Accumulate) {
        // Two complex products at a time: (ar br - ai bi, ar bi + ai br).
        const __m128 signs = _mm_set_ps(1.0f, -1.0f, 1.0f, -1.0f);
        for (; i + 4 <= n; i += 4) {
            const __m128 va = _mm_loadu_ps(a + i);
            const __m128 vb = _mm_loadu_ps(b + i);
            const __m128 real = _mm_shuffle_ps(va, va, _MM_SHUFFLE(2, 2, 0, 0));
            const __m128 imag = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 3, 1, 1));
            const __m128 swapped = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 3, 0, 1));
            const __m128 product = _mm_add_ps(_mm_mul_ps(real, vb), _mm_mul_ps(_mm_mul_ps(imag, swapped), signs));
            _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), product));
        }
    }
#endif
    for (; i < n; i += 2) {
        const float re = a[i] * b[i] - a[i + 1] * b[i + 1];
        const float im = a[i] * b[i + 1] + a[i + 1] * b[i];
        if (Accumulate) {
            dst[i] += re;
            dst[i + 1] += im;
        } else {
            dst[i] = re;
            dst[i + 1] = im;
        }
    }
    return Status::ok;
}

} // namespace

Status mulPerm(const float* a, const float* b, float* dst, int n) {
    return permProduct<false>(a, b, dst, n);
}

Status addProductPerm(const float* a, const float* b, float* srcDst, int n) {
    return permProduct<true>(a, b, srcDst, n);
}

} // namespace ipp
