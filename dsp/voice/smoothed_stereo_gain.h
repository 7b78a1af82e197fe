// SPDX-License-Identifier: GPL-3.0-or-later
// The gain stage the voice handler applies to its mixed voices: a gain and left and right
// factors that glide per sample toward their targets, scaling a stereo block in place. The
// voice handler owns it and writes the gain target and the glide coefficient.
#pragma once

struct AudioStereoBus;

// audio thread: everything.
class CSmoothedStereoGain {
public:
    static constexpr float kDefaultCoefficient = 0.005f;

    void setGainTarget(float gain) { m_gainTarget = gain; }
    // 1.0 makes a new target take effect at once.
    void setCoefficient(float coefficient) { m_coefficient = coefficient; }
    void setFactorTargets(float left, float right) {
        m_leftTarget = left;
        m_rightTarget = right;
    }
    // The gain and factors stand at their targets.
    void settle() {
        m_gain = m_gainTarget;
        m_left = m_leftTarget;
        m_right = m_rightTarget;
    }
    float getGain() const { return m_gain; }
    float getGainTarget() const { return m_gainTarget; }

    void process(const AudioStereoBus& bus, int count);

private:
    float m_gainTarget = 1.0f, m_gain = 1.0f;
    float m_leftTarget = 1.0f, m_left = 1.0f;
    float m_rightTarget = 1.0f, m_right = 1.0f;
    float m_coefficient = kDefaultCoefficient;
};
