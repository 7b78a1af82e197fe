// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/fx_reverb_core.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Builds a stereo reverb from a mono sum of the input. process sends that sum through an optional
// pre-delay and a high-pass into parallel combs, whose total runs through all-passes in series,
// then two peaking filters and the wet and dry mix. The right channel's lines are longer by
// kStereoSpread, which sets the two channels apart. All comb and all-pass buffers are slices of
// one allocation, and each stage also passes its feedback signal through a short modulated line by
// reverbDelayStep.
constexpr int kCombLengths[CFXReverbCore::kNumCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[CFXReverbCore::kNumAllpasses] = {556, 441, 341, 225};
constexpr float kTwoPi = 6.28318530717958647692f;
// Radians per sample, for 2.33333 sine cycles in kRate samples.
constexpr float kModulationIncrement = kTwoPi * 2.33333f / CFXReverbCore::kRate;
constexpr float kSilence = 1e-10f;

int lineMemorySize() {
    int total = 0;
    for (int length : kCombLengths) {
        // A left line and a right line, the latter longer by the spread. The constructor hands out
        // slices of exactly these sizes, so both must change together.
        total += 2 * length + CFXReverbCore::kStereoSpread;
    }
    for (int length : kAllpassLengths) {
        total += 2 * length + CFXReverbCore::kStereoSpread;
    }
    return total;
}

} // namespace

float reverbDelayStep(CDelayBuffer& line, float v, float d) {
    const int n = line.size();
    float* s = line.data();
    if (d > static_cast<float>(n)) {
        // The longest delay: it returns the sample stored n calls ago, from the slot about to be
        // overwritten, which is why the reads come before the store.
        d = static_cast<float>(n - 1);
    }
    const int w = line.position();
    // A whole d returns the value stored d + 1 calls ago: with w = 50 and d = 10, r is 40 and the
    // result is s[39]. With d = 10.25, r is 39.75 and the result lies three quarters of the way
    // from s[38] to s[39].
    float r = static_cast<float>(w) - d;
    if (r < 1.0f) {
        r += static_cast<float>(n);
    }
    const int k = static_cast<int>(r);
    const float a = s[k - 1];
    const float b = s[k];
    s[w] = v;
    int next = w + 1;
    if (next > n) {
        // Slots 1..n form the ring; slot 0 mirrors slot n for reads just past the wrap.
        s[0] = s[n];
        next = 1;
    }
    line.setPosition(next);
    return a + (r - static_cast<float>(k)) * (b - a);
}

void CFXReverbComb::setBuffer(float* buffer, int length) {
    m_buffer = buffer;
    m_length = length;
    m_index = 0;
}

void CFXReverbComb::clear() {
    std::fill_n(m_buffer, m_length, 0.0f);
    m_index = 0;
    m_store = 0.0f;
    m_modulation.clear();
    // The sweep starts again, on the delay of its first update.
    m_counter = 0;
    m_extraDelay = sweptDelay();
}

double CFXReverbComb::sweptDelay() const {
    const double phase = static_cast<double>(m_phaseOffset) * static_cast<double>(m_increment);
    // Runs from 10 to 50 samples at depth 1 and stays at 10 at depth 0; the lower limit also holds
    // for a negative depth.
    return std::max(10.0, (std::sin(phase) * 20.0 + 20.0) * static_cast<double>(m_depth) + 10.0);
}

float CFXReverbComb::process(float e) {
    if (++m_counter > kUpdateInterval) {
        m_counter = 0;
        m_extraDelay = sweptDelay();
    }
    const float out = m_buffer[m_index];
    // One-pole low-pass in the loop; the tiny constant keeps the state out of the denormal range
    // as the tail dies away.
    m_store = out * m_damp2 + m_store * m_damp1 + 1e-19f;
    const float v = e + m_store * m_feedback;
    // The modulated line lies inside the loop, so it lengthens the comb: a buffer of 1116 with an
    // extra delay of 30 recirculates after 1147 samples.
    m_buffer[m_index] = reverbDelayStep(m_modulation, v, static_cast<float>(m_extraDelay));
    if (++m_index >= m_length) {
        m_index = 0;
    }
    return out;
}

void CFXReverbAllpass::setBuffer(float* buffer, int length) {
    m_buffer = buffer;
    m_length = length;
    m_index = 0;
}

void CFXReverbAllpass::clear() {
    std::fill_n(m_buffer, m_length, 0.0f);
    m_modulation.clear();
    m_index = 0;
    // The sweep starts again, on the delay of its first step.
    m_counter = 0;
    m_extraDelay = sweptDelay();
}

double CFXReverbAllpass::sweptDelay() const {
    const double phase = static_cast<double>(m_phaseOffset + m_counter) * static_cast<double>(m_increment);
    // Between 2 and 22 samples at depth 1. The counter moves the phase on, and at phase 0 with
    // depth 0.5 the delay is 7.
    return std::max(2.0, (std::sin(phase) * 10.0 + 10.0) * static_cast<double>(m_depth) + 2.0);
}

float CFXReverbAllpass::process(float input) {
    if (++m_counter % kUpdateInterval == 0) {
        m_extraDelay = sweptDelay();
    }
    const float b = m_buffer[m_index] + 1e-18f;
    const float v = input + b * m_feedback;
    m_buffer[m_index] = reverbDelayStep(m_modulation, v, static_cast<float>(m_extraDelay));
    if (++m_index >= m_length) {
        m_index = 0;
    }
    return b - input;
}

CFXReverbCore::CFXReverbCore(int inputDelaySize)
    : m_lineMemory(std::make_unique<float[]>(static_cast<size_t>(lineMemorySize()))), m_inputDelay(inputDelaySize) {
    m_lowPeak.setSampleRate(static_cast<int32_t>(kRate));
    m_highPeak.setSampleRate(static_cast<int32_t>(kRate));
    m_lowPeak.design(CRbjBiquad::kPeaking, 250.0f, 0.2f, -5.0f, 1);
    m_highPeak.design(CRbjBiquad::kPeaking, 14000.0f, 0.6f, 5.0f, 1);
    float* memory = m_lineMemory.get();
    for (int i = 0; i < kNumCombs; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int length = kCombLengths[i] + c * kStereoSpread;
            m_combs[c][i].setBuffer(memory, length);
            m_combs[c][i].setIncrement(kModulationIncrement);
            memory += length;
        }
    }
    for (int i = 0; i < kNumAllpasses; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int length = kAllpassLengths[i] + c * kStereoSpread;
            m_allpasses[c][i].setBuffer(memory, length);
            m_allpasses[c][i].setIncrement(kModulationIncrement);
            m_allpasses[c][i].setFeedback(0.5f);
            memory += length;
        }
    }
    // These come last because clearing a stage writes to its buffer and works out its first delay
    // from the increment set above.
    update();
    reset();
}

void CFXReverbCore::update() {
    // The two gains add up to m_wet: width 1 keeps the channels apart, width 0 gives both the same
    // mix, and a wet of 0.4 at width 0.5 gives 0.3 and 0.1.
    m_wet1 = m_wet * (0.5f * m_width + 0.5f);
    m_wet2 = m_wet * 0.5f * (1.0f - m_width);
    for (auto& channel : m_combs) {
        for (CFXReverbComb& comb : channel) {
            comb.setFeedback(m_roomSize);
            comb.setDamp(m_damp);
        }
    }
}

void CFXReverbCore::setRoomSize(float x) {
    // An x of 0 .. 1 maps to 0.7 .. 0.98, so the comb feedback stays below 1 and the tail decays.
    m_roomSize = 0.28f * x + 0.7f;
    update();
}

void CFXReverbCore::setDamp(float x) {
    m_damp = 0.4f * x;
    update();
}

void CFXReverbCore::setWet(float x) {
    m_wet = x;
    update();
}

void CFXReverbCore::setWidth(float x) {
    m_width = x;
    update();
}

void CFXReverbCore::setInputFilter(float x) {
    // Coefficient of the low-pass that process subtracts from the input: near 0 almost everything
    // reaches the combs, at 1 nothing does. Squaring gives finer control at the low end: 0.5
    // becomes 0.25.
    m_inputFilter = std::clamp(x * x, 0.0f, 1.0f);
}

void CFXReverbCore::setPreDelay(int32_t samples) {
    m_targetDelay = static_cast<float>(std::max(0, samples));
    // Summed in 64 bits and capped, since a very large pre-delay plus the margins would overflow
    // 32 bits.
    m_tailThreshold =
        static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(std::max(0, samples)) + kTailMargin + kNetworkSpan));
}

void CFXReverbCore::setModDepth(float x) {
    m_modDepth = x;
    for (int c = 0; c < 2; ++c) {
        for (CFXReverbComb& comb : m_combs[c]) {
            comb.setModDepth(x);
        }
        for (CFXReverbAllpass& allpass : m_allpasses[c]) {
            allpass.setModDepth(x);
        }
    }
}

void CFXReverbCore::setModSpread(float x) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kNumCombs; ++i) {
            // Stage i gets i times x, cut to a whole number, alike in both channels: x = 100.5
            // gives 0, 100, 201, 301.
            m_combs[c][i].setPhaseOffset(static_cast<int32_t>(static_cast<float>(i) * x));
        }
        for (int k = 0; k < kNumAllpasses; ++k) {
            m_allpasses[c][k].setPhaseOffset(static_cast<int32_t>(static_cast<float>(k) * x));
        }
    }
}

void CFXReverbCore::reset() {
    for (int c = 0; c < 2; ++c) {
        for (CFXReverbComb& comb : m_combs[c]) {
            comb.clear();
        }
        for (CFXReverbAllpass& allpass : m_allpasses[c]) {
            allpass.clear();
        }
    }
    m_inputDelay.clear();
    m_lowPeak.reset();
    m_highPeak.reset();
    m_inputLowPass = 0.0f;
    // Starts at the target, so no glide from the former pre-delay is heard after a reset.
    m_currentDelay = m_targetDelay;
}

void CFXReverbCore::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
    for (int i = 0; i < n; ++i) {
        // Both inputs are read before either output is written, so the output buffers may be the
        // input buffers.
        const float dryLeft = inLeft[i];
        const float dryRight = inRight[i];
        float s = (dryLeft + dryRight) * m_inputGain;
        if (m_targetDelay > 0.0f) {
            // Covers 0.5 % of the remaining distance per sample, so a new pre-delay glides in
            // without a jump: from 0 towards 1000 the first step is 5. A target of 0 skips the
            // line altogether.
            m_currentDelay = m_currentDelay + 1e-24 + (static_cast<double>(m_targetDelay) - m_currentDelay) * 0.005;
            s = reverbDelayStep(m_inputDelay, s, static_cast<float>(m_currentDelay));
        }
        m_inputLowPass = m_inputLowPass + 1e-19f + (s - m_inputLowPass) * m_inputFilter;
        const float e = s - m_inputLowPass;

        float left = 0.0f;
        float right = 0.0f;
        for (int k = 0; k < kNumCombs; ++k) {
            left += m_combs[0][k].process(e);
            right += m_combs[1][k].process(e);
        }
        for (int k = 0; k < kNumAllpasses; ++k) {
            left = m_allpasses[0][k].process(left);
            right = m_allpasses[1][k].process(right);
        }
        // Counts samples in a row with both channels within the threshold, measured ahead of the
        // peaking filters and the dry signal; one louder sample starts the count again.
        if (left > kSilence || left < -kSilence || right > kSilence || right < -kSilence) {
            m_silentCount = 0;
        } else if (m_silentCount < INT32_MAX) {
            // Stops at the largest value, so long silence cannot overflow the count.
            ++m_silentCount;
        }
        float l = m_lowPeak.filterSample(0, left, CRbjBiquad::kDenormalReverb);
        float r = m_lowPeak.filterSample(1, right, CRbjBiquad::kDenormalReverb);
        l = m_highPeak.filterSample(0, l, CRbjBiquad::kDenormalReverb);
        r = m_highPeak.filterSample(1, r, CRbjBiquad::kDenormalReverb);
        // Each side takes its own channel by m_wet1 and the opposite one by m_wet2, which is how
        // the width takes effect.
        outLeft[i] = m_wet1 * l + m_wet2 * r + m_dry * dryLeft;
        outRight[i] = m_wet1 * r + m_wet2 * l + m_dry * dryRight;
    }
}
