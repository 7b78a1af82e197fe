// SPDX-License-Identifier: GPL-3.0-or-later
// The cookbook biquad: nine filter types designed from the Audio EQ Cookbook formulas, one set of
// coefficients shared by two channel states. Owners (the multimode delay, the reverb cores, the
// convolution tone bands) run the difference equation themselves through filterSample.
#pragma once

#include <cstdint>

class CRbjBiquad {
public:
    enum Type : std::int32_t {
        kLowPass = 0,
        kHighPass = 1,
        kBandPassSkirt = 2,
        kBandPassPeak = 3,
        kNotch = 4,
        kAllPass = 5,
        kPeaking = 6,
        kLowShelf = 7,
        kHighShelf = 8,
    };

    // Last two inputs and outputs of one channel.
    struct ChannelState {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    // Denormal guards the owners add after each filter (in double precision).
    static constexpr double kDenormalReverb = 1e-24;
    static constexpr double kDenormalDelay = 1e-23;

    CRbjBiquad() = default;

    void design(std::int32_t type, float frequency, float qOrBandwidth, float gainDb, std::uint8_t bandwidthMode);
    void setSampleRate(std::int32_t rate);
    void setQ(float q);
    void setType(std::int32_t type);
    void setBandwidthMode(std::uint8_t bandwidthMode);
    void setGain(float gainDb);
    // Zeroes both channel states; coefficients and settings stay.
    void reset();

    // audio thread: one direct-form-I step of channel 0 or 1, with the owner's denormal guard.
    float filterSample(int channel, float x, double denormal) {
        ChannelState& s = m_state[channel];
        const float y = m_b0 * x + m_b1 * s.x1 + m_b2 * s.x2 - m_a1 * s.y1 - m_a2 * s.y2;
        const float out = static_cast<float>(static_cast<double>(y) + denormal);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = out;
        return out;
    }

    // What filterSample gives while the filter is flat (a peaking or shelving design at 0 dB):
    // the input, with the states kept as the running filter would keep them.
    float passSample(int channel, float x, double denormal) {
        ChannelState& s = m_state[channel];
        const float out = static_cast<float>(static_cast<double>(x) + denormal);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = out;
        return out;
    }

    float b0() const { return m_b0; }
    float b1() const { return m_b1; }
    float b2() const { return m_b2; }
    float a1() const { return m_a1; }
    float a2() const { return m_a2; }
    float sampleRate() const { return m_sampleRate; }
    std::int32_t type() const { return m_type; }
    float frequency() const { return m_frequency; }
    float q() const { return m_q; }
    float gain() const { return m_gain; }
    std::uint8_t bandwidthMode() const { return m_bandwidthMode; }
    ChannelState& state(int channel) { return m_state[channel]; }
    const ChannelState& state(int channel) const { return m_state[channel]; }

private:
    void computeCoefficients();

    float m_b0 = 0.0f, m_b1 = 0.0f, m_b2 = 0.0f;
    float m_a1 = 0.0f, m_a2 = 0.0f;
    ChannelState m_state[2];
    float m_sampleRate = 44100.0f;
    std::int32_t m_type = 0;
    float m_frequency = 0.0f;
    float m_q = 0.0f;
    float m_gain = 0.0f;
    std::uint8_t m_bandwidthMode = 0;
};
