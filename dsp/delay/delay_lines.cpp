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
// Below this a whole-frame delay runs frame by frame: its spans would be too short to pay.
constexpr int kShortestWholeRun = 16;

// out[j] = r[j] + frac (r[j + 1] - r[j]) with no fraction: the interpolation's own arithmetic, so
// a zero keeps the sign and a non-finite neighbour the effect it has frame by frame.
void interpolateWhole(const float* __restrict r, float* __restrict out, int count) {
    constexpr float kNoFraction = 0.0f;
    int j = 0;
#if defined(__SSE2__)
    const __m128 none = _mm_set1_ps(kNoFraction);
    for (; j + 4 <= count; j += 4) {
        const __m128 a = _mm_loadu_ps(r + j);
        const __m128 b = _mm_loadu_ps(r + j + 1);
        _mm_storeu_ps(out + j, _mm_add_ps(a, _mm_mul_ps(none, _mm_sub_ps(b, a))));
    }
#endif
    for (; j < count; ++j) {
        out[j] = r[j] + kNoFraction * (r[j + 1] - r[j]);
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
    if (whole >= kShortestWholeRun && static_cast<float>(whole) == d) {
        // A frame reads what was written delay and delay + 1 frames before it, so within a run of
        // delay frames every read comes before any of the run's writes.
        for (int k = 0; k < count;) {
            const int run = std::min(whole, count - k);
            readWhole(buffer, writeIndex, whole, out + k, run);
            writeRun(buffer, writeIndex, in + k, run);
            k += run;
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        float p = static_cast<float>(writeIndex) - d;
        if (p < 1.0f) {
            p += static_cast<float>(n);
        }
        const int i = static_cast<int>(p);
        out[k] = buffer[i - 1] + (p - static_cast<float>(i)) * (buffer[i] - buffer[i - 1]);
        buffer[writeIndex] = in[k];
        if (++writeIndex > n) {
            buffer[0] = buffer[n];
            writeIndex = 1;
        }
    }
}

void CStereoFractionalDelay::readWhole(const float* buffer, int writeIndex, int delay, float* out, int count) const {
    // The read index runs 1 .. n and comes round to 1, where buffer[0] stands in for slot n.
    const int n = m_size;
    int i = writeIndex - delay;
    if (i < 1) {
        i += n;
    }
    for (int k = 0; k < count;) {
        const int span = std::min(count - k, n + 1 - i);
        interpolateWhole(buffer + i - 1, out + k, span);
        k += span;
        i = 1;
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
