// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/resample/sample_rate_convert_32.h"

#include "dsp/filters/biquad_32.h"

#include "platform/ipp/ipp_vector.h"
#include <algorithm>
#include <cmath>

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

template <class Emit> int CSampleRateConvert_32::convert(const float* input, int count, Emit emit) {
    float* h = m_history;
    if (m_inputRate > m_outputRate)
        m_filter->process(input, h + kHistoryLead, count);
    else
        std::copy(input, input + count, h + kHistoryLead);

    const int n = static_cast<int>(1.0 + (1.0 + count - m_position) / m_step);
    for (int k = 0; k < n; ++k) {
        const double p = m_position + k * m_step;
        const int i = static_cast<int>(p);
        const float t = static_cast<float>(p) - static_cast<float>(i);
        const float s0 = h[i - 1], s1 = h[i], s2 = h[i + 1], s3 = h[i + 2];
        emit(s1 + t * (0.5f * (s2 - s0) +
                       t * ((s0 + 2.0f * s2) + 0.5f * (t * (3.0f * (s1 - s2) - s0 + s3) - (5.0f * s1 + s3)))));
    }
    m_position = m_position - count + std::max(n, 0) * m_step;
    for (int j = 0; j < kHistoryLead; ++j)
        h[j] = h[count + j];
    return std::max(n, 0);
}

int CSampleRateConvert_32::process(const float* input, float* output, int count) {
    if (passesThrough()) {
        std::copy(input, input + std::max(count, 0), output);
        return std::max(count, 0);
    }
    count = std::clamp(count, 0, m_historySize - kHistoryMargin);
    int k = 0;
    return convert(input, count, [&](float y) { output[k++] = y; });
}

void CSampleRateConvert_32::processIntoFifo(const float* input, float* output, int inCount, int outCount) {
    if (passesThrough()) {
        for (int j = 0; j < outCount; ++j)
            output[j] += input[j];
        return;
    }
    inCount = std::clamp(inCount, 0, m_historySize - kHistoryMargin);
    convert(input, inCount, [&](float y) {
        m_fifo[m_fifoWrite] = y;
        if (++m_fifoWrite >= m_fifoSize)
            m_fifoWrite = 0;
    });
    for (int j = 0; j < outCount; ++j) {
        output[j] += m_fifo[m_fifoRead];
        if (++m_fifoRead >= m_fifoSize)
            m_fifoRead = 0;
    }
}
