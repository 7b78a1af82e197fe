// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/vibrato.h"

#include <algorithm>

namespace DSP::FX {

namespace {

// Delays the input by a time that sine oscillators sweep, which bends its pitch. Each processing
// call glides depth and gate, ticks what it needs of the oscillators, reads at the resulting
// fractional delay and stores the new sample last. The single and mono paths use one oscillator
// and smooth the delay; the dual path gives each channel its own and scales the depth by
// m_rateFactor instead. Depth and gate changes only set targets, to which reset jumps directly.
constexpr int kAllocatedFloats = CVibrato::kLineLength + 2;
constexpr int kRingEnd = CVibrato::kLineLength - 1; // slots 1 .. 65535; slot 0 mirrors the last
constexpr double kDefaultRate = 6.0;
constexpr float kSecondPhaseOffset = 0.1f;
constexpr float kDenormalGuard = 1e-19f;
constexpr float kDepthGlide = 0.01f;
constexpr float kDelayGlide = 0.01f;
constexpr float kGateGlide = 1.1e-4f;
// At or below this rate the vibrato fades itself out.
constexpr float kStoppedRate = 0.0101f;
constexpr float kMaxRate = 16000.0f;
// Half of a 20th of a second at full depth: the delay sweeps between 0 and twice this.
constexpr float kDepthSeconds = 0.05f;

} // namespace

CVibrato::CVibrato()
    : m_left(std::make_unique<float[]>(kAllocatedFloats)), m_right(std::make_unique<float[]>(kAllocatedFloats)) {
    for (CModulationOscillator& osc : m_oscillators) {
        osc.setWaveform(CModulationOscillator::kSine);
        osc.setRate(kDefaultRate);
        osc.setSampleRate(m_sampleRate);
    }
    m_oscillators[1].setPhaseOffset(m_phase + kSecondPhaseOffset);
    restartOscillators();
}

void CVibrato::setParameter(int which, float value) {
    switch (which) {
    case kPhase: {
        m_phase = value;
        float second = value + kSecondPhaseOffset;
        // Keeps the second offset within one cycle: a phase of 0.95 gives 1.05, then 0.05.
        if (second > 1.0f) {
            second -= 1.0f;
        }
        m_oscillators[0].setPhaseOffset(value);
        m_oscillators[1].setPhaseOffset(second);
        break;
    }
    case kRate: {
        for (CModulationOscillator& osc : m_oscillators) {
            osc.setRate(value);
        }
        m_gateTarget = value <= kStoppedRate ? 0.0f : 1.0f;
        // Faster sweeps get a shallower swing, so the pitch deviation stays bounded.
        const float b = 1.0f - (1.0f - value / kMaxRate);
        // The factor falls from 1 at rate 0 to 0.1 at 16000 Hz, steeply at first: 6 Hz already
        // gives about 0.83.
        m_rateFactor = std::clamp((1.0f - 601.0f * b / (600.0f * b + 1.0f)) * 0.9f + 0.1f, 0.1f, 1.0f);
        break;
    }
    case kDepth: {
        m_depthParameter = value;
        const float v = std::clamp(value, 0.0f, 1.0f);
        // The swing grows with the square of the parameter and is cut to whole samples before it
        // is halved: at 44100 Hz, 0.5 gives 551.25, then 551, then 275.5.
        const float samples = static_cast<float>(static_cast<int>(kDepthSeconds * m_sampleRate * v * v)) * 0.5f;
        m_depthTarget = std::min(samples, kMaxDepth);
        break;
    }
    default:
        break;
    }
}

void CVibrato::setSampleRate(float rate) {
    if (!(rate > 0.0f)) {
        return;
    }
    m_sampleRate = rate;
    for (CModulationOscillator& osc : m_oscillators) {
        osc.setSampleRate(rate);
    }
}

void CVibrato::reset() {
    std::fill_n(m_left.get(), kAllocatedFloats, 0.0f);
    std::fill_n(m_right.get(), kAllocatedFloats, 0.0f);
    // Writing starts at slot 1, since slot 0 only repeats the last slot.
    m_writeIndex = 1;
    m_smoothedDelay = 0.0f;
    m_depth = m_depthTarget;
    m_gate = m_gateTarget;
    restartOscillators();
}

void CVibrato::restartOscillators() {
    for (CModulationOscillator& osc : m_oscillators) {
        osc.restart();
    }
}

void CVibrato::glideDepth() {
    m_depth = m_depth + kDenormalGuard + (m_depthTarget - m_depth) * kDepthGlide;
}

void CVibrato::glideGate() {
    m_gate = m_gate + kDenormalGuard + (m_gateTarget - m_gate) * kGateGlide;
}

float CVibrato::read(const float* line, float delay) const {
    float p = static_cast<float>(m_writeIndex) - delay;
    if (p < 1.0f) {
        // Rounding can lift this sum to kRingEnd + 1; the slot read there is inside the extra
        // floats allocated, and its weight is 0.
        p += static_cast<float>(kRingEnd);
    }
    const int i = static_cast<int>(p);
    const float f = p - static_cast<float>(i);
    // With write index 10 and delay 2.5, p = 7.5 blends slots 6 and 7 equally. For p from 1 up to
    // 2 this reads slot 0, which is why the last sample of a round is copied there.
    return line[i - 1] + (line[i] - line[i - 1]) * f;
}

void CVibrato::write(float inLeft, float inRight) {
    m_left[m_writeIndex] = inLeft;
    m_right[m_writeIndex] = inRight;
    if (++m_writeIndex > kRingEnd) {
        m_left[0] = inLeft;
        m_right[0] = inRight;
        m_writeIndex = 1;
    }
}

void CVibrato::processSampleSingle(float inLeft, float inRight, float* outLeft, float* outRight) {
    glideDepth();
    // The single sweep fades twice as fast as the dual one.
    glideGate();
    glideGate();
    const float l = static_cast<float>(m_oscillators[0].tick());
    // 1 + l runs from 0 to 2, so the delay aimed at lies between 0 and twice the gated depth; each
    // sample covers a hundredth of the way to it.
    m_smoothedDelay =
        m_smoothedDelay + kDenormalGuard + kDelayGlide * (m_depth * (1.0f + l) * m_gate - m_smoothedDelay);
    m_smoothedDelay = std::clamp(m_smoothedDelay, 0.0f, kMaxDelay);
    *outLeft = read(m_left.get(), m_smoothedDelay);
    *outRight = read(m_right.get(), m_smoothedDelay);
    // Stored after the reads, so a delay of 0 returns the previous sample.
    write(inLeft, inRight);
}

float CVibrato::processSampleMono(float in) {
    glideDepth();
    glideGate();
    glideGate();
    const float l = static_cast<float>(m_oscillators[0].tick());
    m_smoothedDelay =
        m_smoothedDelay + kDenormalGuard + kDelayGlide * (m_depth * (1.0f + l) * m_gate - m_smoothedDelay);
    m_smoothedDelay = std::clamp(m_smoothedDelay, 0.0f, kMaxDelay);
    const float out = read(m_left.get(), m_smoothedDelay);
    // Only the left line is written, yet the write index shared with the stereo paths moves on.
    m_left[m_writeIndex] = in;
    if (++m_writeIndex > kRingEnd) {
        m_left[0] = in;
        m_writeIndex = 1;
    }
    return out;
}

void CVibrato::processSampleDual(float inLeft, float inRight, float* outLeft, float* outRight) {
    glideDepth();
    glideGate();
    const float l1 = static_cast<float>(m_oscillators[0].tick());
    const float l2 = static_cast<float>(m_oscillators[1].tick());
    const float d1 = std::clamp(m_rateFactor * m_depth * (1.0f + l1) * m_gate, 0.0f, kMaxDelay);
    const float d2 = std::clamp(m_rateFactor * m_depth * (1.0f + l2) * m_gate, 0.0f, kMaxDelay);
    *outLeft = read(m_left.get(), d1);
    *outRight = read(m_right.get(), d2);
    write(inLeft, inRight);
}

} // namespace DSP::FX
