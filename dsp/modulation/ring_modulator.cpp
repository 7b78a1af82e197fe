// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/ring_modulator.h"

#include <algorithm>

namespace DSP::FX {

namespace {
// Multiplies the input by a gain that follows a sine carrier. setParameter changes the carrier
// frequency at once but sets only targets for the amount and the gate; the processing calls glide
// towards them sample by sample, and reset jumps straight to them. The stereo path scales the
// amount by the gate.
constexpr float kDenormalGuard = 1e-19f;
constexpr float kAmountGlide = 0.005f;
constexpr float kGateGlide = 1.1e-4f;
// At or below this carrier frequency the effect fades itself out.
constexpr float kStoppedFrequency = 0.0101f;
} // namespace

CFXRingMod::CFXRingMod() {
    m_carrier.setSampleRate(m_sampleRate);
    m_carrier.setFrequency(m_frequency);
}

void CFXRingMod::setSampleRate(float rate) {
    if (!(rate > 0.0f)) {
        return;
    }
    m_sampleRate = rate;
    m_carrier.setSampleRate(rate);
    reset();
}

void CFXRingMod::reset() {
    m_carrier.reset();
    m_gate = m_gateTarget;
    m_amount = m_amountTarget;
}

void CFXRingMod::setParameter(int which, float value) {
    switch (which) {
    case kFrequency:
        m_frequency = std::clamp(value, kMinFrequency, kMaxFrequency);
        m_carrier.setFrequency(m_frequency);
        // A request for 0 Hz has been clamped to 0.01 by now, which still lies under the threshold
        // and closes the gate.
        m_gateTarget = m_frequency <= kStoppedFrequency ? 0.0f : 1.0f;
        break;
    case kAmount:
        m_amountTarget = std::clamp(value, -1.0f, 1.0f);
        break;
    default:
        break;
    }
}

void CFXRingMod::processSampleStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight) {
    m_amount = m_amount + kDenormalGuard + (m_amountTarget - m_amount) * kAmountGlide;
    m_gate = m_gate + kDenormalGuard + (m_gateTarget - m_gate) * kGateGlide;
    // A negative amount acts as none.
    const float m = std::clamp(m_amount * m_gate, 0.0f, 1.0f);
    const float s = m_carrier.tickFloat();
    // The gain swings between 1 - m and 1: with m = 1, a carrier value of 1 mutes the input and -1
    // passes it whole.
    const float g = 1.0f - (1.0f + s) * 0.5f * m;
    *outLeft = *inLeft * g;
    *outRight = *inRight * g;
}

void CFXRingMod::processSample(const float* in, float* out) {
    m_amount = std::clamp(m_amount + kDenormalGuard + (m_amountTarget - m_amount) * kAmountGlide, -1.0f, 1.0f);
    const float s = m_carrier.tickFloat();
    *out = (1.0f - s * m_amount) * *in;
}

} // namespace DSP::FX
