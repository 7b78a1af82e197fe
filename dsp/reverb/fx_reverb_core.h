// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb core of the plate-like and the gated reverb, always at 44,100 Hz: per channel
// eight damped feedback combs in parallel and four all-passes in series, each writing back
// through a short modulated delay; the right lines are 23 samples longer. Around the network
// sit a gliding pre-delay, a one-pole high-pass colour filter on the input, two fixed peaking
// filters on the output and a width and dry/wet matrix.
#pragma once

#include "dsp/delay/delay_buffer.h"
#include "dsp/filters/rbj_biquad.h"

#include <cstdint>
#include <memory>

// A delay read with linear interpolation d samples behind the write position of a
// CDelayBuffer (d + 1 samples back for an integer d), storing v in the same step.
float reverbDelayStep(CDelayBuffer& line, float v, float d);

class CFXReverbComb {
public:
    static constexpr int kModulationLength = 2000;
    static constexpr int kUpdateInterval = 88;

    void setBuffer(float* buffer, int length);
    void setFeedback(float feedback) { m_feedback = feedback; }
    void setDamp(float damp) {
        m_damp1 = damp;
        m_damp2 = 1.0f - damp;
    }
    void setIncrement(float radiansPerSample) { m_increment = radiansPerSample; }
    void setModDepth(float depth) { m_depth = depth; }
    void setPhaseOffset(int32_t samples) { m_phaseOffset = samples; }
    // Buffer, index, filter store and modulation line; the modulation sweep starts again.
    void clear();

    // audio thread: the comb's output for the network input e.
    float process(float e);

    double extraDelay() const { return m_extraDelay; }

private:
    // The modulation line's extra delay at the sweep's current count.
    double sweptDelay() const;

    CDelayBuffer m_modulation{kModulationLength};
    float m_feedback = 0.0f;
    float m_store = 0.0f;
    float m_damp1 = 0.0f;
    float m_damp2 = 1.0f;
    float* m_buffer = nullptr;
    int m_length = 0;
    int m_index = 0;
    float m_increment = 0.0f;
    float m_depth = 0.1f;
    int32_t m_phaseOffset = 0;
    int32_t m_counter = 0;
    double m_extraDelay = 2.0;
};

class CFXReverbAllpass {
public:
    static constexpr int kModulationLength = 2000;
    static constexpr int kUpdateInterval = 88;

    void setBuffer(float* buffer, int length);
    void setFeedback(float feedback) { m_feedback = feedback; }
    void setIncrement(float radiansPerSample) { m_increment = radiansPerSample; }
    void setModDepth(float depth) { m_depth = depth; }
    void setPhaseOffset(int32_t samples) { m_phaseOffset = samples; }
    // Buffer, index and modulation line; the modulation sweep starts again.
    void clear();

    // audio thread
    float process(float input);

    double extraDelay() const { return m_extraDelay; }

private:
    // The modulation line's extra delay at the sweep's current count.
    double sweptDelay() const;

    CDelayBuffer m_modulation{kModulationLength};
    float m_feedback = 0.5f;
    float* m_buffer = nullptr;
    int m_length = 0;
    int m_index = 0;
    float m_increment = 0.0f;
    int32_t m_phaseOffset = 0;
    float m_depth = 1.0f;
    double m_extraDelay = 2.0;
    // 64 bits: a 32-bit count would overflow after half a day of audio.
    int64_t m_counter = 0;
};

class CFXReverbCore {
public:
    static constexpr float kRate = 44100.0f;
    static constexpr int kNumCombs = 8;
    static constexpr int kNumAllpasses = 4;
    static constexpr int kStereoSpread = 23;
    static constexpr int32_t kTailMargin = 100;
    // The longest way through the network (the last right comb with its modulated write-back):
    // before an input has come through it the network is silent although a tail is on its way.
    static constexpr int32_t kNetworkSpan = 1700;

    explicit CFXReverbCore(int inputDelaySize);
    CFXReverbCore(const CFXReverbCore&) = delete;
    CFXReverbCore& operator=(const CFXReverbCore&) = delete;

    void setRoomSize(float x);
    void setDamp(float x);
    void setWet(float x);
    void setWidth(float x);
    void setDry(float x) { m_dry = x; }
    void setInputFilter(float x);
    void setPreDelay(int32_t samples);
    void setModDepth(float x);
    void setModSpread(float x);
    void reset();

    // audio thread: n samples at 44.1 kHz; the inputs may be the outputs.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);

    float damp() const { return m_damp; }
    float dry() const { return m_dry; }
    int32_t targetDelay() const { return static_cast<int32_t>(m_targetDelay); }
    int32_t tailThreshold() const { return m_tailThreshold; }
    int32_t silentCount() const { return m_silentCount; }
    void setSilentCount(int32_t count) { m_silentCount = count; }
    const CFXReverbComb& comb(int channel, int i) const { return m_combs[channel][i]; }
    const CFXReverbAllpass& allpass(int channel, int i) const { return m_allpasses[channel][i]; }

private:
    void update();

    float m_inputGain = 0.015f;
    float m_roomSize = 0.84f;
    float m_damp = 0.2f;
    float m_wet = 1.0f;
    float m_wet1 = 1.0f;
    float m_wet2 = 0.0f;
    float m_dry = 0.0f;
    float m_width = 1.0f;
    CRbjBiquad m_lowPeak;
    CRbjBiquad m_highPeak;
    float m_inputLowPass = 0.0f;
    float m_inputFilter = 0.0f;
    CFXReverbComb m_combs[2][kNumCombs];
    CFXReverbAllpass m_allpasses[2][kNumAllpasses];
    std::unique_ptr<float[]> m_lineMemory;
    CDelayBuffer m_inputDelay;
    float m_targetDelay = 0.0f;
    double m_currentDelay = 0.0;
    float m_modDepth = 0.0f;
    int32_t m_tailThreshold = kTailMargin + kNetworkSpan;
    int32_t m_silentCount = 0;
};
