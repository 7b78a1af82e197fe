// SPDX-License-Identifier: GPL-3.0-or-later
// The light processor base of the rate reducer and the distortion stage: a sample rate and a
// reset, nothing else. Each derived stage is owned by value by the voice or delay that runs it.
#pragma once

namespace DSP {

class CFXProcessorBase {
public:
    virtual ~CFXProcessorBase() = default;
    virtual void setSampleRate(float rate) { m_sampleRate = rate; }
    virtual void reset() {}

    float getSampleRate() const { return m_sampleRate; }

protected:
    float m_sampleRate = 0.0f;
};

} // namespace DSP
