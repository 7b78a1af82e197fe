// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb family's low- and high-pass biquad (bilinear transform, tangent pre-warping). A
// redesign keeps the previous coefficient set and state, and the next block fades from the old
// filter to the new one over at most 40 samples, so parameter changes never click.
#pragma once

#include <cstdint>

class CBiQuad_32 {
public:
    static constexpr int kTransitionLength = 40;
    static constexpr int kOldOnlyLength = 10;

    CBiQuad_32();
    virtual ~CBiQuad_32() = default;

    // Stores 1/rate; callers follow it with a design.
    void setSampleRate(float rate);
    // damping is 1/Q of the analogue prototype.
    void setLowPass(float cutoff, float damping);
    void setHighPass(float cutoff, float damping);
    // Clears both states and the scratch; coefficients and a pending transition stay.
    void reset();
    // audio thread: filters count samples (in place allowed); returns the current w1.
    float process(const float* input, float* output, int count);

    float b0() const { return m_current.b0; }
    float b1() const { return m_current.b1; }
    float b2() const { return m_current.b2; }
    float c1() const { return m_current.c1; }
    float c2() const { return m_current.c2; }
    bool transitionPending() const { return m_transitionPending == 1; }

private:
    struct Set {
        float b0, b1, b2, c1, c2, w1, w2;
    };

    void design(bool lowPass, float cutoff, float damping);
    static void run(Set& set, const float* input, float* output, int count);

    float m_inverseRate;
    Set m_current;
    std::int32_t m_transitionPending;
    float m_scratch[kTransitionLength];
    Set m_old;
};
