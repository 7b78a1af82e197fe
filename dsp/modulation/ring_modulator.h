// SPDX-License-Identifier: GPL-3.0-or-later
// The ring modulator of the multi-modulation effect: an amplitude modulation by a sine carrier
// from 0.01 Hz to 16 kHz, whose amount glides per sample and which fades itself out when the
// carrier is set to (nearly) 0 Hz.
#pragma once

#include "dsp/core/fx_base.h"
#include "dsp/modulation/generators.h"

namespace DSP::FX {

// audio thread: everything but construction.
class CFXRingMod : public CFXBase {
public:
    enum Parameter { kFrequency = 0, kAmount = 1 };
    static constexpr float kMinFrequency = 0.01f;
    static constexpr float kMaxFrequency = 16000.0f;

    CFXRingMod();

    void setSampleRate(float rate) override;
    void reset() override;
    void processSample(const float* in, float* out) override;
    void processSampleStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight) override;
    void setParameter(int which, float value) override;
    void resetCarrier() { m_carrier.reset(); }

    float getFrequency() const { return m_frequency; }
    float getGate() const { return m_gate; }

private:
    Generators::CSineOSC m_carrier;
    float m_frequency = 2000.0f;
    float m_amountTarget = 0.0f;
    float m_amount = 0.0f;
    float m_gate = 1.0f;
    float m_gateTarget = 1.0f;
};

} // namespace DSP::FX
