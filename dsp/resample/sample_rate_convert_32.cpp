// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/resample/sample_rate_convert_32.h"

#include "dsp/filters/biquad_32.h"

#include "platform/ipp/ipp_vector.h"
#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {
constexpr float kFilterDamping = 0.8f;
constexpr int kHistoryLead = 4;
constexpr int kHistoryMargin = 10;
constexpr double kStartPosition = 2.0;
// The FIFO margin grows with the output rate: one sample per 12 kHz.
constexpr float kMarginRate = 12000.0f;
} // namespace

CSampleRateConvert_32::CSampleRateConvert_32()
    : m_ready(0), m_inputRate(44100.0f), m_outputRate(44100.0f), m_step(1.0), m_position(kStartPosition),
      m_history(nullptr), m_fifo(nullptr), m_fifoSize(0), m_fifoWrite(0), m_fifoRead(0), m_historySize(0),
      m_fifoLatency(0), m_filter(new CBiQuad_32()) {
    m_filter->reset();
    m_filter->setSampleRate(44100.0f);
    m_filter->setLowPass(22050.0f, kFilterDamping);
}

CSampleRateConvert_32::~CSampleRateConvert_32() {
    delete m_filter;
    ipp::free(m_history);
    ipp::free(m_fifo);
}

void CSampleRateConvert_32::redesignFilter() {
    m_filter->setSampleRate(std::max(m_inputRate, m_outputRate));
    m_filter->setLowPass(0.5f * std::min(m_inputRate, m_outputRate), kFilterDamping);
    m_step = static_cast<double>(m_inputRate) / static_cast<double>(m_outputRate);
    m_position = kStartPosition;
}

void CSampleRateConvert_32::setInputRate(float rate) {
    m_inputRate = rate;
    m_ready = 0;
    redesignFilter();
}

void CSampleRateConvert_32::setOutputRate(float rate) {
    m_outputRate = rate;
    m_ready = 0;
    redesignFilter();
}

void CSampleRateConvert_32::rewindFifo() {
    m_fifoRead = 0;
    m_fifoWrite = m_fifoLatency % std::max(1, m_fifoSize);
}

bool CSampleRateConvert_32::setMaxBlockSize(int maxIn, int maxOut) {
    m_ready = 0;
    ipp::free(m_fifo);
    ipp::free(m_history);
    m_fifo = m_history = nullptr;
    m_fifoSize = m_historySize = 0;
    if (maxIn < 0 || maxOut < 0)
        return false;
    const int margin = static_cast<int>(m_outputRate / kMarginRate + 0.5f);
    const int historySize = maxIn + kHistoryMargin;
    const int fifoSize = maxOut + 2 * margin + 2;
    m_fifo = ipp::malloc32f(fifoSize);
    m_history = ipp::malloc32f(historySize);
    if (m_fifo == nullptr || m_history == nullptr) {
        ipp::free(m_fifo);
        ipp::free(m_history);
        m_fifo = m_history = nullptr;
        return false;
    }
    ipp::zero(m_fifo, fifoSize);
    ipp::zero(m_history, historySize);
    m_historySize = historySize;
    m_fifoSize = fifoSize;
    m_fifoLatency = margin + 1;
    rewindFifo();
    m_filter->reset();
    return true;
}

bool CSampleRateConvert_32::passesThrough() const {
    // Rates of 0 or below have no step to convert by.
    const bool usableStep = m_step > 0.0 && std::isfinite(m_step);
    return m_inputRate == m_outputRate || !m_ready || m_history == nullptr || m_fifo == nullptr || !usableStep;
}

void CSampleRateConvert_32::activate() {
    m_ready = 1;
}

void CSampleRateConvert_32::reset() {
    m_filter->reset();
    if (m_fifo != nullptr) {
        std::fill(m_fifo, m_fifo + m_fifoSize, 0.0f);
        rewindFifo();
    }
    if (m_history != nullptr)
        std::fill(m_history, m_history + m_historySize, 0.0f);
}

namespace {

// The Catmull-Rom step through s0 .. s3 at t, for one sample or a vector of them alike, so every
// width makes the same operations in the same order.
// Always inlined, so an eight-wide vector never crosses a call and the note on its calling
// convention (given once the file is compiled, hence for the whole file) does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V> inline __attribute__((always_inline)) V catmullRom(V s0, V s1, V s2, V s3, V t) {
    return s1 + t * (0.5f * (s2 - s0) +
                     t * ((s0 + 2.0f * s2) + 0.5f * (t * (3.0f * (s1 - s2) - s0 + s3) - (5.0f * s1 + s3))));
}

// Output k of a conversion: through h[i - 1] .. h[i + 2] at p = position + k step.
inline float interpolateOne(const float* h, double position, double step, int k) {
    const double p = position + k * step;
    const int i = static_cast<int>(p);
    const float t = static_cast<float>(p) - static_cast<float>(i);
    return catmullRom(h[i - 1], h[i], h[i + 1], h[i + 2], t);
}

#if defined(__SSE2__)
// Four outputs from k = first + j on: the positions in double, each lane's four samples loaded
// together and turned into one vector per tap. Returns where it stopped.
int interpolateFour(const float* h, double position, double step, int first, int count, float* out) {
    const __m128d start = _mm_set1_pd(position);
    const __m128d stride = _mm_set1_pd(step);
    const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m128i k = _mm_add_epi32(_mm_set1_epi32(first + j), lanes);
        const __m128d pLow = _mm_add_pd(start, _mm_mul_pd(_mm_cvtepi32_pd(k), stride));
        const __m128d pHigh = _mm_add_pd(start, _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(k, 0xEE)), stride));
        const __m128i index = _mm_unpacklo_epi64(_mm_cvttpd_epi32(pLow), _mm_cvttpd_epi32(pHigh));
        const __m128 t = _mm_sub_ps(_mm_movelh_ps(_mm_cvtpd_ps(pLow), _mm_cvtpd_ps(pHigh)), _mm_cvtepi32_ps(index));
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        __m128 s0 = _mm_loadu_ps(h + i[0] - 1);
        __m128 s1 = _mm_loadu_ps(h + i[1] - 1);
        __m128 s2 = _mm_loadu_ps(h + i[2] - 1);
        __m128 s3 = _mm_loadu_ps(h + i[3] - 1);
        _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
        _mm_storeu_ps(out + j, catmullRom(s0, s1, s2, s3, t));
    }
    return j;
}
#endif

// GCC inlines the shared expression into a function of another target; clang refuses to pass
// eight-wide vectors to it, so a clang build keeps the four-wide path.
#if defined(__x86_64__) && !defined(__clang__)
#define CORVANE_EIGHT_WIDE_INTERPOLATION 1
#endif

#if defined(CORVANE_EIGHT_WIDE_INTERPOLATION)
bool hasEightWide() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

// The same eight at a time where the processor has AVX2. Only AVX2 is asked of the compiler, so
// it cannot fuse a multiply and an add, which would round differently.

__attribute__((target("avx2"))) int interpolateEight(const float* h, double position, double step, int first, int count,
                                                     float* out) {
    const __m256d start = _mm256_set1_pd(position);
    const __m256d stride = _mm256_set1_pd(step);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256i k = _mm256_add_epi32(_mm256_set1_epi32(first + j), lanes);
        const __m256d pLow = _mm256_add_pd(start, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(k)), stride));
        const __m256d pHigh =
            _mm256_add_pd(start, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(k, 1)), stride));
        const __m256i index = _mm256_set_m128i(_mm256_cvttpd_epi32(pHigh), _mm256_cvttpd_epi32(pLow));
        const __m256 p = _mm256_set_m128(_mm256_cvtpd_ps(pHigh), _mm256_cvtpd_ps(pLow));
        const __m256 t = _mm256_sub_ps(p, _mm256_cvtepi32_ps(index));
        alignas(32) int i[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(i), index);
        __m128 a0 = _mm_loadu_ps(h + i[0] - 1), a1 = _mm_loadu_ps(h + i[1] - 1);
        __m128 a2 = _mm_loadu_ps(h + i[2] - 1), a3 = _mm_loadu_ps(h + i[3] - 1);
        __m128 b0 = _mm_loadu_ps(h + i[4] - 1), b1 = _mm_loadu_ps(h + i[5] - 1);
        __m128 b2 = _mm_loadu_ps(h + i[6] - 1), b3 = _mm_loadu_ps(h + i[7] - 1);
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        const __m256 y = catmullRom(_mm256_set_m128(b0, a0), _mm256_set_m128(b1, a1), _mm256_set_m128(b2, a2),
                                    _mm256_set_m128(b3, a3), t);
        _mm256_storeu_ps(out + j, y);
    }
    return j;
}
#endif

// Outputs first .. first + count - 1 into out, several at a time with the operations of
// interpolateOne in its order (positions in double, no fused multiply-adds), so every output is
// the same bit for bit.
void interpolate(const float* h, double position, double step, int first, int count, float* out) {
    int j = 0;
#if defined(CORVANE_EIGHT_WIDE_INTERPOLATION)
    if (hasEightWide()) {
        j = interpolateEight(h, position, step, first, count, out);
    }
#endif
#if defined(__SSE2__)
    j += interpolateFour(h, position, step, first + j, count - j, out + j);
#endif
    for (; j < count; ++j) {
        out[j] = interpolateOne(h, position, step, first + j);
    }
}

} // namespace

int CSampleRateConvert_32::fillHistory(const float* input, int count) {
    float* h = m_history;
    if (m_inputRate > m_outputRate)
        m_filter->process(input, h + kHistoryLead, count);
    else
        std::copy(input, input + count, h + kHistoryLead);
    return std::max(static_cast<int>(1.0 + (1.0 + count - m_position) / m_step), 0);
}

void CSampleRateConvert_32::advance(int count, int produced) {
    m_position = m_position - count + produced * m_step;
    for (int j = 0; j < kHistoryLead; ++j)
        m_history[j] = m_history[count + j];
}

int CSampleRateConvert_32::process(const float* input, float* output, int count) {
    if (passesThrough()) {
        std::copy(input, input + std::max(count, 0), output);
        return std::max(count, 0);
    }
    count = std::clamp(count, 0, m_historySize - kHistoryMargin);
    const int n = fillHistory(input, count);
    interpolate(m_history, m_position, m_step, 0, n, output);
    advance(count, n);
    return n;
}

void CSampleRateConvert_32::processIntoFifo(const float* input, float* output, int inCount, int outCount) {
    if (passesThrough()) {
        for (int j = 0; j < outCount; ++j)
            output[j] += input[j];
        return;
    }
    inCount = std::clamp(inCount, 0, m_historySize - kHistoryMargin);
    const int n = fillHistory(input, inCount);
    // Into the FIFO as it lies, up to its end and on from its start.
    for (int k = 0; k < n;) {
        const int span = std::min(n - k, m_fifoSize - m_fifoWrite);
        interpolate(m_history, m_position, m_step, k, span, m_fifo + m_fifoWrite);
        k += span;
        m_fifoWrite += span;
        if (m_fifoWrite >= m_fifoSize)
            m_fifoWrite = 0;
    }
    advance(inCount, n);
    for (int j = 0; j < outCount;) {
        const int span = std::min(outCount - j, m_fifoSize - m_fifoRead);
        ipp::addInPlace(m_fifo + m_fifoRead, output + j, span);
        j += span;
        m_fifoRead += span;
        if (m_fifoRead >= m_fifoSize)
            m_fifoRead = 0;
    }
}
