// SPDX-License-Identifier: GPL-3.0-or-later
// The input and output gain stages of the compressor and limiter: a gain that glides per sample
// toward its target, applied to a stereo block in place, with an optional record of the block's
// extremes for the level meter. Each effect owns two by value.
#pragma once

struct AudioStereoBus;

// audio thread: everything.
class CStereoGainStage {
public:
    void setGainTarget(float gain) { m_target = gain; }
    float getGainTarget() const { return m_target; }
    float getGainCurrent() const { return m_current; }
    // Shaping bends the effective gain toward the upper (amount > 0) or lower bound.
    void setShaping(float amount, float lower, float upper);

    void process(const AudioStereoBus& bus, unsigned count);
    // As process, and widens the peak record with the scaled samples.
    void processMetered(const AudioStereoBus& bus, unsigned count);
    // The largest magnitude per channel since the last reset.
    void getPeaks(float* left, float* right) const;
    void resetPeaks();

private:
    template <bool Metered> void run(const AudioStereoBus& bus, unsigned count);
    float shaped(float current) const;

    float m_leftMin = 0.0f, m_leftMax = 0.0f, m_rightMin = 0.0f, m_rightMax = 0.0f;
    float m_target = 1.0f;
    float m_current = 1.0f;
    float m_shaping = 0.0f;
    float m_lower = 0.0f;
    float m_upper = 0.0f;
};
