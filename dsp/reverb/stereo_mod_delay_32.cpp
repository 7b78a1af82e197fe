// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/stereo_mod_delay_32.h"

#include "dsp/reverb/reverb_constants.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinRateHz = 0.05f;
constexpr float kRateSpanHz = 19.95f;
constexpr float kMaxSweepSeconds = 0.05f;
constexpr float kStateScale = 0.6f;
constexpr double kGlide = 0.01;
} // namespace

CStereoModDelay_32::CStereoModDelay_32()
    : m_ring{}, m_writePosition{1, 1}, m_currentDelay{0.0f, 0.0f}, m_targetDelay{0.0f, 0.0f}, m_period{90, 120},
      m_depth{110, 90}, m_halfDepth{55.0f, 45.0f}, m_feedbackDelay{0, 0}, m_dampingState{0.0f, 0.0f},
      m_stateCoefficient{0.0f, 0.0f}, m_inputCoefficient{1.0f, 1.0f}, m_feedbackGain{0.6f, 0.6f},
      m_sampleRate(44100.0f) {
    // 490 Hz is 44100 / 90, so both oscillators match the initial periods of 90 and 120 samples.
    m_lfo[0].init(44100.0, 490.0, 0.0);
    m_lfo[1].init(44100.0, 44100.0 / 120.0, 0.0);
}

void CStereoModDelay_32::setRates(float a, float b) {
    const float v[2] = {std::clamp(a, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f)};
    for (int c = 0; c < 2; ++c) {
        // The square spreads out the slow end: at 44100 Hz an input of 0 gives 0.05 Hz, about
        // 882000 samples, 0.5 gives about 5 Hz and 1 gives 20 Hz. The oscillator then runs at the
        // frequency of the whole-sample period.
        m_period[c] = std::max(1, static_cast<int>(m_sampleRate / (kRateSpanHz * v[c] * v[c] + kMinRateHz)));
        m_lfo[c].setFrequency(m_sampleRate / static_cast<float>(m_period[c]));
    }
}

void CStereoModDelay_32::setDepths(float a, float b) {
    const float v[2] = {std::clamp(a, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f)};
    for (int c = 0; c < 2; ++c) {
        // The sweep must stay inside the ring, whatever the sample rate.
        m_depth[c] = std::min(static_cast<int>(v[c] * v[c] * kMaxSweepSeconds * m_sampleRate), kRingLength - 1);
        m_halfDepth[c] = static_cast<float>(m_depth[c]) * 0.5f;
    }
}

void CStereoModDelay_32::setDamping(float a, double g) {
    for (int c = 0; c < 2; ++c) {
        // g is a gain per sample, raised here to the length of the line. Set the lengths first:
        // setFeedbackDelays and setSampleRate change them without updating this gain.
        m_feedbackGain[c] = static_cast<float>(std::pow(g, m_feedbackDelay[c]));
        m_stateCoefficient[c] = kStateScale * a;
        // At 0 Hz the filter passes (1 - a) / (1 - 0.6a): 1 for a = 0, about 0.71 for a = 0.5, so
        // damping also lowers the feedback level.
        m_inputCoefficient[c] = 1.0f - a;
        m_dampingState[c] = 0.0f;
    }
}

void CStereoModDelay_32::clearRing(int side, int from, int to) {
    std::fill(m_ring[side] + from, m_ring[side] + to, 0.0f);
}

void CStereoModDelay_32::setFeedbackDelays(float msLeft, float msRight) {
    const float ms[2] = {msLeft, msRight};
    for (int c = 0; c < 2; ++c) {
        m_feedbackDelay[c] = std::clamp(static_cast<int>(ms[c] / 1000.0f * m_sampleRate), 0, kRingLength);
        clearRing(c, m_feedbackDelay[c], kRingLength);
    }
}

void CStereoModDelay_32::setSampleRate(float rate) {
    // Taken against the old rate, so lengths keep their time: from 44100 to 22050 Hz a period of
    // 90 samples becomes 45.
    const float r = rate / m_sampleRate;
    for (int c = 0; c < 2; ++c) {
        m_writePosition[c] = 1;
        // Scaled lengths stay inside the ring at any rate.
        m_feedbackDelay[c] = std::clamp(static_cast<int>(static_cast<float>(m_feedbackDelay[c]) * r), 0, kRingLength);
        m_depth[c] = std::min(static_cast<int>(static_cast<float>(m_depth[c]) * r), kRingLength - 1);
        m_halfDepth[c] = static_cast<float>(m_depth[c]) * 0.5f;
        m_period[c] = std::max(1, static_cast<int>(static_cast<float>(m_period[c]) * r));
        m_lfo[c].setSampleRate(rate);
        // One slot more than the ring length, because slot 0 mirrors the last slot for
        // interpolation.
        clearRing(c, 0, kRingLength + 1);
        m_dampingState[c] = 0.0f;
        m_currentDelay[c] = m_targetDelay[c] = 0.0f;
    }
    m_sampleRate = rate;
}

void CStereoModDelay_32::clear() {
    for (int c = 0; c < 2; ++c) {
        clearRing(c, 0, kRingLength + 1);
        m_dampingState[c] = 0.0f;
        m_currentDelay[c] = m_targetDelay[c] = 0.0f;
        m_writePosition[c] = 1;
        m_lfo[c].restart();
    }
}

void CStereoModDelay_32::process(const float* inL, const float* inR, float* outL, float* outR, int count) {
    const float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 2; ++c) {
            float* ring = m_ring[c];
            const float x = in[c][i];
            float e = static_cast<float>(m_writePosition[c]) - m_currentDelay[c];
            // Keeps k at 1 or more, so ring[k - 1] is a valid slot. With write position 1 and
            // delay 2.5, e is kRingLength - 1.5, and y lies halfway between slots kRingLength - 3
            // and kRingLength - 2.
            if (e < 1.0f)
                e += static_cast<float>(kRingLength);
            const int k = static_cast<int>(e);
            const float y = ring[k - 1] + (e - static_cast<float>(k)) * (ring[k] - ring[k - 1]);
            // Added, not assigned, because the slot may already hold feedback placed there
            // earlier.
            ring[m_writePosition[c]] += x;
            out[c][i] = y;
            m_dampingState[c] = m_inputCoefficient[c] * y + m_stateCoefficient[c] * m_dampingState[c];
        }
        // Each channel is fed back from the other: L -> R -> L, the sign restored after two passes.
        for (int c = 0; c < 2; ++c) {
            int p = m_writePosition[c] + m_feedbackDelay[c];
            if (p > kRingLength)
                p -= kRingLength;
            // Runs after both filters have advanced, since each side needs the other's new state.
            // Assigning drops the sample left from the previous lap.
            m_ring[c][p] = -m_feedbackGain[1 - c] * m_dampingState[1 - c];
        }
        for (int c = 0; c < 2; ++c) {
            if (++m_writePosition[c] > kRingLength) {
                // Copied once the last slot is complete, so a read between slots 0 and 1 joins the
                // end of the ring to its start.
                m_ring[c][0] = m_ring[c][kRingLength];
                m_writePosition[c] = 1;
            }
            // Shifts the sine to run from 0 to the full depth. The delay in use closes 1% of the
            // gap per sample, so a new depth or a restart glides in: from 0 towards 55 the first
            // step is 0.55.
            m_targetDelay[c] = (static_cast<float>(m_lfo[c].step()) + 1.0f) * m_halfDepth[c];
            m_currentDelay[c] = static_cast<float>(static_cast<double>(m_currentDelay[c]) + Reverb::kDenormalGuard +
                                                   static_cast<double>(m_targetDelay[c] - m_currentDelay[c]) * kGlide);
        }
    }
}
