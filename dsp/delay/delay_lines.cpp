// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/delay_lines.h"

#include "dsp/core/vector_buffers.h"
#include "framework/nubra/audio_buses.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DSP::DELAY {

namespace {

constexpr double kMsToSeconds = 0.001;

// Samples for a time, truncated toward zero, kept in the range a line can hold.
int samplesFor(float ms, float rate) {
    const double samples = static_cast<double>(ms) * rate * kMsToSeconds;
    if (std::isnan(samples)) {
        return 0;
    }
    constexpr double kLimit = CMonoDelayBase::kMaxDelaySamples - 1;
    return static_cast<int>(std::clamp(samples, -kLimit, kLimit));
}

} // namespace

CMonoDelayBase::~CMonoDelayBase() {
    ippFreeIfSet(m_buffer);
}

void CMonoDelayBase::setDelaySamples(int n) {
    if (n < 1) {
        return; // a ring of no length cannot wrap
    }
    n = std::min(n, kMaxDelaySamples);
    m_length = n;
    if (n > m_capacity) {
        m_allocated = 2 * n + 1;
        replaceIppBuffer(m_buffer, m_allocated);
        m_capacity = n;
        if (m_buffer == nullptr) {
            m_allocated = 0;
            m_capacity = 0;
            m_length = 0;
        }
    }
    if (m_buffer == nullptr) {
        m_read = m_write = m_end = nullptr;
        return;
    }
    m_write = m_buffer;
    m_read = m_buffer + m_length;
    m_end = m_buffer + 2 * m_length;
}

void CMonoDelayBase::setDelayMs(float ms) {
    m_delayMs = ms;
    setDelaySamples(samplesFor(ms, m_sampleRate) + 1);
}

void CMonoDelayBase::setSampleRate(float rate) {
    if (!(rate > 0.0f)) {
        return;
    }
    if (m_length > 0) {
        const double scaled = static_cast<double>(rate) / m_sampleRate * m_length;
        setDelaySamples(static_cast<int>(std::min(scaled, static_cast<double>(kMaxDelaySamples))));
    }
    m_sampleRate = rate;
}

int CMonoDelayBase::getDelayMs() const {
    return static_cast<int>(m_length / m_sampleRate * 1000.0f);
}

void CMonoDelayBase::reset() {
    ippZeroFloats(m_buffer, m_allocated);
}

float CSimpleMonoDelay::processSample(float in) {
    if (!hasBuffer()) {
        return in;
    }
    *m_write = in + *m_write * m_feedback;
    const float out = *m_read;
    if (++m_write >= m_end) {
        m_write = m_buffer;
    }
    if (++m_read >= m_end) {
        m_read = m_buffer;
    }
    return out;
}

void CSimpleMonoDelay::processBlock(const float* in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = processSample(in[i]);
    }
}

void CSimpleMonoDelay::processBlockInPlace(float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        samples[i] = processSample(samples[i]);
    }
}

void CSimpleMonoDelay::writeBlock(const float* samples, int count) {
    if (!hasBuffer()) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        *m_write = samples[i];
        if (++m_write >= m_end) {
            m_write = m_buffer;
        }
    }
}

void CStereoDelayBase::setDelayMs(float ms) {
    setDelaySamples(samplesFor(ms, m_sampleRate));
}

void CStereoDelayBase::setDelaySamples(int n) {
    m_left.setDelaySamples(n);
    m_right.setDelaySamples(n);
}

void CStereoDelayBase::setSampleRate(float rate) {
    if (!(rate > 0.0f)) {
        return;
    }
    m_sampleRate = rate;
    m_left.setSampleRate(rate);
    m_right.setSampleRate(rate);
}

void CStereoDelayBase::reset() {
    m_left.reset();
    m_right.reset();
}

void CSimpleStereoDelay::process(const AudioStereoBus& in, const AudioStereoBus& out, int count) {
    for (int i = 0; i < count; ++i) {
        out.left[i] = m_left.processSample(in.left[i]);
        out.right[i] = m_right.processSample(in.right[i]);
    }
}

void CSimpleStereoDelay::processSample(float* left, float* right) {
    *left = m_left.processSample(*left);
    *right = m_right.processSample(*right);
}

} // namespace DSP::DELAY

namespace {
constexpr int kFractionalGuardFloats = 2;
// Below this many whole frames of delay a line runs frame by frame: its runs would be too short
// to pay.
constexpr int kShortestRun = 16;

// The read of the frame written at w: linear between the two slots around w - d (buffer[0]
// standing in for slot n).
inline float readFrame(const float* buffer, int n, int w, float d) {
    float p = static_cast<float>(w) - d;
    if (p < 1.0f) {
        p += static_cast<float>(n);
    }
    const int i = static_cast<int>(p);
    return buffer[i - 1] + (p - static_cast<float>(i)) * (buffer[i] - buffer[i - 1]);
}

// readFrame for the frames written at w, w + 1, ... (count of them), four at a time with the
// same operations in the same order, so every result is the same bit for bit.
void readSpan(const float* buffer, int n, int w, float d, float* out, int count) {
    int j = 0;
#if defined(__SSE2__)
    const __m128 delay = _mm_set1_ps(d);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 size = _mm_set1_ps(static_cast<float>(n));
    const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
    for (; j + 4 <= count; j += 4) {
        __m128 p = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(w + j), lanes)), delay);
        p = _mm_add_ps(p, _mm_and_ps(_mm_cmplt_ps(p, one), size));
        const __m128i index = _mm_cvttps_epi32(p);
        const __m128 fraction = _mm_sub_ps(p, _mm_cvtepi32_ps(index));
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        __m128 before;
        __m128 after;
        if (i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] + 3) {
            before = _mm_loadu_ps(buffer + i[0] - 1);
            after = _mm_loadu_ps(buffer + i[0]);
        } else {
            // The read comes round the ring (or the fraction rounded a read onto the next slot).
            before = _mm_set_ps(buffer[i[3] - 1], buffer[i[2] - 1], buffer[i[1] - 1], buffer[i[0] - 1]);
            after = _mm_set_ps(buffer[i[3]], buffer[i[2]], buffer[i[1]], buffer[i[0]]);
        }
        _mm_storeu_ps(out + j, _mm_add_ps(before, _mm_mul_ps(fraction, _mm_sub_ps(after, before))));
    }
#endif
    for (; j < count; ++j) {
        out[j] = readFrame(buffer, n, w + j, d);
    }
}
} // namespace

CStereoFractionalDelay::CStereoFractionalDelay(int n) : m_size(std::max(n, 0)) {
    if (m_size >= 1) {
        m_left = std::make_unique<float[]>(static_cast<std::size_t>(m_size) + kFractionalGuardFloats);
        m_right = std::make_unique<float[]>(static_cast<std::size_t>(m_size) + kFractionalGuardFloats);
    }
}

void CStereoFractionalDelay::clear() {
    for (float* buffer : {m_left.get(), m_right.get()}) {
        if (buffer != nullptr) {
            std::fill_n(buffer, m_size + kFractionalGuardFloats, 0.0f);
        }
    }
    m_leftWrite = 0;
    m_rightWrite = 0;
}

void CStereoFractionalDelay::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                     float delayLeft, float delayRight, int count) {
    processChannel(m_left.get(), m_leftWrite, inLeft, outLeft, delayLeft, count);
    processChannel(m_right.get(), m_rightWrite, inRight, outRight, delayRight, count);
}

void CStereoFractionalDelay::processChannel(float* buffer, int& writeIndex, const float* in, float* out, float delay,
                                            int count) {
    if (buffer == nullptr) {
        return;
    }
    const int n = m_size;
    // Beyond n - 1 the read would land before the ring's start.
    const float d = delay > 0.0f ? std::min(delay, static_cast<float>(n - 1)) : 0.0f;
    const int whole = static_cast<int>(d);
    if (whole >= kShortestRun) {
        // A frame reads the slots written at least whole frames before it, so within a run of
        // whole frames every read comes before any of the run's writes.
        for (int k = 0; k < count;) {
            const int run = std::min(whole, count - k);
            readRun(buffer, writeIndex, d, out + k, run);
            writeRun(buffer, writeIndex, in + k, run);
            k += run;
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        out[k] = readFrame(buffer, n, writeIndex, d);
        buffer[writeIndex] = in[k];
        if (++writeIndex > n) {
            buffer[0] = buffer[n];
            writeIndex = 1;
        }
    }
}

void CStereoFractionalDelay::readRun(const float* buffer, int writeIndex, float delay, float* out, int count) const {
    // The write index runs on to n and comes round to 1 (from 0 only after a clear).
    const int n = m_size;
    int w = writeIndex;
    for (int k = 0; k < count;) {
        const int span = std::min(count - k, n + 1 - w);
        readSpan(buffer, n, w, delay, out + k, span);
        k += span;
        w = 1;
    }
}

void CStereoFractionalDelay::writeRun(float* buffer, int& writeIndex, const float* in, int count) const {
    const int n = m_size;
    int k = 0;
    if (writeIndex == 0 && count > 0) {
        // A line just cleared starts at the guard slot.
        buffer[0] = in[0];
        writeIndex = 1;
        k = 1;
    }
    while (k < count) {
        const int span = std::min(count - k, n + 1 - writeIndex);
        std::copy(in + k, in + k + span, buffer + writeIndex);
        k += span;
        writeIndex += span;
        if (writeIndex > n) {
            buffer[0] = buffer[n];
            writeIndex = 1;
        }
    }
}
