// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/pattern_32.h"

#include "platform/ipp/ipp_vector.h"
#include <algorithm>
#include <cmath>

namespace {

// A row describes one left and one right tap: times in milliseconds before the room scale, and
// pans from 0 (left) to 1 (right). Rows a pattern does not fill are zero-initialised, which is
// what ends the scan in loadPattern.
struct ReflectionTap {
    float leftMs, leftGain, leftPan, rightMs, rightGain, rightPan;
};

// Three reflection patterns; a pattern ends at its first tap with a zero time.
constexpr ReflectionTap kPatterns[CPattern_32::kPatternCount][CPattern_32::kMaxTaps] = {
    {
        {4.0f, 0.65f, 0.0f, 16.0f, 0.91f, 1.0f},
        {30.0f, 0.78f, 0.1f, 52.0f, 0.65f, 0.9f},
        {68.0f, 1.04f, 0.2f, 88.0f, 0.78f, 0.8f},
        {152.0f, 0.78f, 0.9f, 160.0f, 0.78f, 0.2f},
        {178.0f, 0.52f, 1.0f, 196.0f, 0.65f, 0.0f},
        {230.0f, 0.6f, 0.4f, 265.0f, 0.4f, 0.6f},
    },
    {
        {35.0f, 0.8f, 0.3f, 85.0f, 0.8f, 1.5f},
        {150.0f, 1.1f, 0.2f, 100.0f, 0.9f, 0.5f},
        {200.0f, 0.9f, 0.4f, 230.0f, 1.0f, 0.6f},
        {230.0f, 1.0f, 0.1f, 290.0f, 1.0f, 0.7f},
        {400.0f, 1.0f, 0.0f, 420.0f, 1.1f, 0.9f},
        {460.0f, 0.8f, 0.2f, 500.0f, 0.7f, 0.8f},
    },
    {
        {85.0f, 0.64f, 0.0f, 80.7f, 0.72f, 1.0f},
        {128.1f, 0.72f, 0.2f, 121.7f, 0.64f, 0.8f},
        {183.0f, 0.26f, 0.6f, 198.0f, 0.28f, 0.3f},
        {247.6f, 0.34f, 0.8f, 256.3f, 0.36f, 0.2f},
        {366.1f, 0.56f, 1.0f, 387.5f, 0.7f, 0.0f},
        {536.1f, 0.8f, 0.6f, 483.3f, 0.8f, 0.0f},
        {687.9f, 0.88f, 0.0f, 613.6f, 0.8f, 1.0f},
    },
};

constexpr float kMinScale = 0.05f;
constexpr float kScaleSpan = 0.95f;
// Below this slope the decay curve's logarithm has no finite value.
constexpr float kMinSlope = 0.011f;
constexpr float kAllpassCoefficient = -0.6f;
constexpr double kAllpassStepSamples = 80.0;
constexpr double kReferenceRate = 44100.0;
// Stage levels above which diffusion stages 1, 2 and 3 run.
constexpr float kStageThreshold[3] = {0.2f, 0.4f, 0.6f};

} // namespace

// The stage buffers stay null here, so process does nothing until allocateStageBuffers has
// succeeded. Routing is computed after gains and pans because it multiplies the two.
CPattern_32::CPattern_32()
    : m_ring{}, m_scale(0.5f),
      m_readFrame(0), m_leftTaps{}, m_rightTaps{}, m_leftWrite{}, m_rightWrite{}, m_leftGain{}, m_rightGain{},
      m_leftPan{}, m_rightPan{}, m_leftToLeft{}, m_leftToRight{}, m_rightToLeft{}, m_rightToRight{}, m_stage{},
      m_stageLength(0), m_decay(0.1f), m_slope(0.1f), m_directGain(0.1f), m_stageLevel(1.0f), m_width(1.0f),
      m_tapCount(0), m_oneThird(0), m_twoThirds(0), m_sampleRate(44100.0f), m_shortestMs(10000.0f), m_longestMs(0.0f),
      m_ringFrames(1) {
    for (auto*& a : m_allpass)
        a = new CAllpass_32();
    loadPattern(0);
    computePositions();
    computeGains();
    computePans();
    computeRouting();
    m_decay = m_slope = m_directGain = 0.1f;
    m_stageLevel = 1.0f;
    computePositions();
    computeGains();
    computePans();
    setupAllpasses();
    computeRouting();
    clear();
}

CPattern_32::~CPattern_32() {
    for (auto* a : m_allpass)
        delete a;
    for (float* s : m_stage)
        ipp::free(s);
}

// Copies one table row set into the tap arrays and finds the shortest and longest time, which set
// the ring length and the decay curve. The index is not checked here; setPattern clamps it.
// Pattern 0 yields 6 taps between 4 and 265 ms.
void CPattern_32::loadPattern(int index) {
    m_tapCount = 0;
    m_shortestMs = 10000.0f;
    m_longestMs = 0.0f;
    const ReflectionTap* taps = kPatterns[index];
    if (taps[0].leftMs != 0.0f) {
        for (int j = 0; j < kMaxTaps && taps[j].rightMs != 0.0f; ++j) {
            m_leftTaps[j] = {taps[j].leftMs, taps[j].leftGain, taps[j].leftPan};
            m_rightTaps[j] = {taps[j].rightMs, taps[j].rightGain, taps[j].rightPan};
            m_shortestMs = std::min({m_shortestMs, taps[j].leftMs, taps[j].rightMs});
            m_longestMs = std::max({m_longestMs, taps[j].leftMs, taps[j].rightMs});
            ++m_tapCount;
            if (j + 1 < kMaxTaps && taps[j + 1].leftMs == 0.0f)
                break;
        }
    }
    // Slots left over from a longer pattern are zeroed, so the accessors report no gain for them.
    for (int j = m_tapCount; j < kMaxTaps; ++j) {
        m_leftTaps[j] = m_rightTaps[j] = Tap{0.0f, 0.0f, 0.0f};
        m_leftGain[j] = m_rightGain[j] = 0.0f;
        m_leftToLeft[j] = m_leftToRight[j] = m_rightToLeft[j] = m_rightToRight[j] = 0.0f;
    }
}

// Turns the tap times into write positions ahead of the read frame. Pattern 0 at scale 0.5 and
// 44,100 Hz reaches 265 ms * 0.5 = 5843 frames, so 5844 frames of the ring are used.
void CPattern_32::computePositions() {
    // Above 44.1 kHz the longest pattern would outgrow the ring: the taps are held inside it.
    const int longest = std::min(static_cast<int>(m_longestMs * 0.001f * m_sampleRate * m_scale), kRingFrames - 1);
    // One frame more than the longest offset keeps that tap from wrapping onto the frame being
    // read.
    m_ringFrames = longest + 1;
    auto place = [&](float timeMs) {
        // The factors are multiplied in another order than for longest, so rounding could give one
        // frame more; the minimum prevents that.
        const int k = std::min(static_cast<int>(m_scale * 0.001f * m_sampleRate * timeMs), longest);
        int p = m_readFrame + k;
        if (p >= m_ringFrames)
            p -= m_ringFrames;
        return p;
    };
    // A shrinking ring can leave the read frame beyond its end. This must come before place is
    // called, which adds to the read frame and wraps just once.
    if (m_readFrame >= m_ringFrames)
        m_readFrame = 0;
    for (int j = 0; j < m_tapCount; ++j) {
        m_leftWrite[j] = place(m_leftTaps[j].timeMs);
        m_rightWrite[j] = place(m_rightTaps[j].timeMs);
    }
    // The thirds select the diffusion stage in sourceStage: with 7 taps, taps 0 and 1 use stage 1,
    // taps 2 and 3 stage 2, and the last three stage 3.
    m_oneThird = m_tapCount / 3;
    m_twoThirds = 2 * (m_tapCount / 3);
    // Frames outside the used part are silenced, so that old sound does not return when the ring
    // grows again.
    std::fill(m_ring + 2 * m_ringFrames, m_ring + kRingFloats, 0.0f);
}

// Adding the ring length keeps the remainder non-negative: read 5000, write 200 and 5844 frames
// give 1044.
int CPattern_32::tapOffset(int side, int tap) const {
    const int p = side == 0 ? m_leftWrite[tap] : m_rightWrite[tap];
    return (p - m_readFrame + m_ringFrames) % m_ringFrames;
}

void CPattern_32::computeGains() {
    if (m_tapCount == 0)
        return;
    // b is the logarithm that sets how far the curve falls: a slope of 0.1 gives ln(0.018), about
    // -4.02. The factor v makes up for steep curves, from 1 at slope 1 to about 1.55 at slope 0.1.
    const float b = std::log(0.2f * m_slope - 0.002f);
    const float v = 1.0f + 0.8f * (1.0f - std::sqrt(m_slope));
    const double e = 1.2 - 0.2 * static_cast<double>(m_decay);
    // h and l are chosen so that with exponent 1 the shortest tap gets a curve value of exactly 1.
    // With pattern 0 and slope 0.1 the longest tap then gets about 0.02. A decay below 1 raises
    // the exponent and dims late taps further.
    const float h = -b / (1.0f + m_longestMs / m_shortestMs);
    const float l = b / (m_shortestMs + m_longestMs);
    for (int j = 0; j < m_tapCount; ++j) {
        // Consecutive taps alternate in sign.
        const float s = (j % 2 == 0) ? 1.0f : -1.0f;
        const float gl = static_cast<float>(std::exp(std::pow(double(m_leftTaps[j].timeMs), e) * l + h));
        const float gr = static_cast<float>(std::exp(std::pow(double(m_rightTaps[j].timeMs), e) * l + h));
        m_leftGain[j] = gl * v * m_leftTaps[j].gain * s;
        m_rightGain[j] = gr * v * m_rightTaps[j].gain * s;
    }
}

// Width 1 leaves the pans alone. Below 1 they are drawn to the centre, reaching 0.5 at width 0;
// above 1 they are pushed outwards, so at 1.5 a pan of 0.2 becomes 0.1 and 0.8 becomes 0.9.
void CPattern_32::computePans() {
    auto pan = [&](float p) {
        if (m_width < 1.0f)
            return std::sqrt(m_width) * (p - 0.5f) + 0.5f;
        if (p < 0.5f)
            return (2.0f - m_width) * p;
        return 1.0f - (2.0f - m_width) * (1.0f - p);
    };
    for (int j = 0; j < m_tapCount; ++j) {
        m_leftPan[j] = pan(m_leftTaps[j].pan);
        m_rightPan[j] = pan(m_rightTaps[j].pan);
    }
}

// Linear panning: the two shares of a tap add up to its gain. processChunk reads just these
// products, so a change of gain or pan has no effect until this has run.
void CPattern_32::computeRouting() {
    for (int j = 0; j < m_tapCount; ++j) {
        m_leftToLeft[j] = (1.0f - m_leftPan[j]) * m_leftGain[j];
        m_leftToRight[j] = m_leftPan[j] * m_leftGain[j];
        m_rightToLeft[j] = (1.0f - m_rightPan[j]) * m_rightGain[j];
        m_rightToRight[j] = m_rightPan[j] * m_rightGain[j];
    }
}

// At 44,100 Hz the lengths are 480, 400, 320, 240, 160 and 80 samples. Even indices serve the left
// channel and odd ones the right, so the two sides differ in every stage.
void CPattern_32::setupAllpasses() {
    for (int k = 0; k < kAllpassCount; ++k) {
        m_allpass[k]->setCoefficient(kAllpassCoefficient);
        m_allpass[k]->setLength(static_cast<int>((6 - k) * kAllpassStepSamples * m_sampleRate / kReferenceRate));
    }
}

void CPattern_32::setPattern(int index) {
    loadPattern(std::clamp(index, 0, kPatternCount - 1));
    m_readFrame = 0;
    computePositions();
    computeGains();
    computePans();
    computeRouting();
}

void CPattern_32::setSize(float x) {
    m_scale = kMinScale + kScaleSpan * std::clamp(x, 0.0f, 1.0f);
    computePositions();
    computeGains();
    computeRouting();
}

void CPattern_32::setDecay(float x) {
    // The engine passes seconds; from one second up the reflections no longer change.
    m_decay = std::min(x, 1.0f);
    computeGains();
    computeRouting();
}

void CPattern_32::setSlope(float x) {
    m_slope = std::clamp(x, kMinSlope, 1.0f);
    computeGains();
    computeRouting();
}

void CPattern_32::setDirectLevel(float x) {
    // The direct path is inverted or off: 0 gives a gain of -0.5 and 1 gives 0.
    m_directGain = -0.5f + 0.5f * std::clamp(x, 0.0f, 1.0f);
}

void CPattern_32::enableAllStages(float) {
    // A level of 1 exceeds all three thresholds; the argument is not used.
    m_stageLevel = 1.0f;
}

void CPattern_32::setWidth(float x) {
    // The control's midpoint 0.5 becomes 1, the neutral width of computePans.
    m_width = std::clamp(2.0f * x, 0.0f, 2.0f);
    computePans();
    computeRouting();
}

void CPattern_32::setSampleRate(float rate) {
    m_sampleRate = rate;
    m_readFrame = 0;
    computePositions();
    computeGains();
    setupAllpasses();
    computeRouting();
}

// The old buffers are replaced only after all new ones exist, so a failed call leaves the previous
// buffers and length in use.
bool CPattern_32::allocateStageBuffers(int n) {
    if (n <= 0)
        return false;
    float* fresh[kAllpassCount] = {};
    for (auto& f : fresh) {
        f = ipp::malloc32f(n);
        if (f == nullptr) {
            for (float* g : fresh)
                ipp::free(g);
            return false;
        }
        ipp::zero(f, n);
    }
    for (int i = 0; i < kAllpassCount; ++i) {
        ipp::free(m_stage[i]);
        m_stage[i] = fresh[i];
    }
    m_stageLength = n;
    return true;
}

void CPattern_32::clear() {
    std::fill(m_ring, m_ring + kRingFloats, 0.0f);
    for (auto* a : m_allpass)
        a->clear();
}

// Without stage buffers the outputs are left untouched.
void CPattern_32::process(const float* inL, const float* inR, float* outL, float* outR, int count) {
    if (m_stageLength <= 0)
        return;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, m_stageLength);
        processChunk(inL + done, inR + done, outL + done, outR + done, n);
        done += n;
    }
}

void CPattern_32::processChunk(const float* inL, const float* inR, float* outL, float* outR, int count) {
    // Diffusion: a stage that does not run passes its input on.
    const float* src[4][2] = {{inL, inR}};
    for (int s = 0; s < 3; ++s) {
        if (m_stageLevel > kStageThreshold[s]) {
            m_allpass[2 * s]->process(src[s][0], m_stage[2 * s], count);
            m_allpass[2 * s + 1]->process(src[s][1], m_stage[2 * s + 1], count);
            src[s + 1][0] = m_stage[2 * s];
            src[s + 1][1] = m_stage[2 * s + 1];
        } else {
            src[s + 1][0] = src[s][0];
            src[s + 1][1] = src[s][1];
        }
    }

    // A tap with offset k writes k frames ahead of the read position and is heard k samples later.
    // Write and read positions advance together, which keeps the offsets constant.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < m_tapCount; ++j) {
            const int stage = sourceStage(j);
            const float l = src[stage][0][i];
            const float r = src[stage][1][i];
            float* lf = m_ring + 2 * m_leftWrite[j];
            lf[0] += m_leftToLeft[j] * l;
            lf[1] += m_leftToRight[j] * l;
            float* rf = m_ring + 2 * m_rightWrite[j];
            rf[0] += m_rightToLeft[j] * r;
            rf[1] += m_rightToRight[j] * r;
            if (++m_leftWrite[j] >= m_ringFrames)
                m_leftWrite[j] = 0;
            if (++m_rightWrite[j] >= m_ringFrames)
                m_rightWrite[j] = 0;
        }
        // The direct path takes the undiffused input.
        float* frame = m_ring + 2 * m_readFrame;
        // Both inputs are read before either output is written, so the outputs may share memory
        // with the inputs.
        const float xl = inL[i], xr = inR[i];
        outL[i] = m_directGain * xl + frame[0];
        outR[i] = m_directGain * xr + frame[1];
        // Taps add to the ring, so a frame must be emptied once read, before it comes round again
        // as the farthest one.
        frame[0] = frame[1] = 0.0f;
        if (++m_readFrame >= m_ringFrames)
            m_readFrame = 0;
    }
}
