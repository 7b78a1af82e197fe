// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/rate_reduction.h"

#include "framework/nubra/audio_buses.h"

#include <cmath>

namespace DSP::FX {

namespace {

// Quantisation runs from 2 levels (depth 0) to 16002 (depth 1, which is not quantised).
constexpr double kMinLevels = 2.0;
constexpr double kLevelRange = 16000.0;
constexpr double kDepthCurve = 500.0;
// The rate control never reaches a complete stop: 0 maps to 0.03.
constexpr double kRateScale = 0.97;
constexpr double kRateFloor = 0.03;
constexpr double kRateCurve = 14.0;
constexpr double kStepScale = 0.99;
constexpr double kMinStep = 0.01;

} // namespace

// The setters derive the level count, its inverse and the step, which the field defaults alone
// leave inconsistent with depth and rate.
CRateReduction::CRateReduction() {
    setDepth(1.0f);
    setRate(1.0f);
}

void CRateReduction::setDepth(float depth) {
    m_depth = depth;
    const double x = 1.0 - depth;
    // Depth 0.5 gives x = 0.5 and 1 - 250.5 / 251, about 0.002, so roughly 34 levels.
    m_levels = static_cast<float>(kMinLevels + kLevelRange * (1.0 - (kDepthCurve + 1.0) * x / (kDepthCurve * x + 1.0)));
    m_inverseLevels = 1.0f / m_levels;
}

void CRateReduction::setRate(float rate) {
    m_rate = static_cast<float>(kRateScale * rate + kRateFloor);
    const double x = 1.0 - m_rate;
    // Rate 0 gives a step near 0.012, a new sample about every 83; rate 1 gives exactly 1.
    m_step = static_cast<float>((1.0 - (kRateCurve + 1.0) * x / (kRateCurve * x + 1.0)) * kStepScale + kMinStep);
}

// With a step below 1, output after this is silent until the phase first reaches 1.
void CRateReduction::reset() {
    m_heldLeft = 0.0f;
    m_heldRight = 0.0f;
    m_phase = 0.0f;
}

// Truncates toward zero onto the level grid.
float CRateReduction::quantise(float v) const {
    if (!(m_depth < 1.0f)) {
        return v;
    }
    const float scaled = v * m_levels;
    // With 2 levels, 0.7 scales to 1.4 and becomes 0.5; -0.7 becomes -0.5.
    return (v > 0.0f ? std::floor(scaled) : std::ceil(scaled)) * m_inverseLevels;
}

bool CRateReduction::advance() {
    m_phase += m_step;
    if (m_phase >= 1.0f) {
        // Keeping the fraction preserves the average rate: step 0.4 wraps at 1.2 and continues
        // from 0.2.
        m_phase -= std::floor(m_phase);
        return true;
    }
    return false;
}

void CRateReduction::processSampleStereo(float* left, float* right) {
    const float l = quantise(*left);
    const float r = quantise(*right);
    // A captured sample is output in the same call, so a step of 1 adds no delay.
    if (advance()) {
        m_heldLeft = l;
        m_heldRight = r;
    }
    *left = m_heldLeft;
    *right = m_heldRight;
}

// The right slot keeps its old value, which a later stereo call repeats until the next wrap.
void CRateReduction::processSampleMono(float* sample) {
    const float v = quantise(*sample);
    if (advance()) {
        m_heldLeft = v;
    }
    *sample = m_heldLeft;
}

void CRateReduction::process(const AudioStereoBus& bus, int count) {
    for (int i = 0; i < count; ++i) {
        processSampleStereo(bus.left + i, bus.right + i);
    }
}

} // namespace DSP::FX
