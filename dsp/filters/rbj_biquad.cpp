// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/rbj_biquad.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps one set of biquad coefficients in step with the stored settings. Each setter stores its
// value and recomputes everything at once, while design takes all settings but the sample rate and
// recomputes a single time. Recomputing leaves the channel states alone, so a running filter
// carries on through a change; reset clears the states and nothing else.
constexpr double kPi = 3.14159265358979323846;
constexpr double kMinFrequency = 5.0;
constexpr double kMaxFrequency = 22000.0;
// Keeps the cut-off below Nyquist when the host runs below 44.1 kHz.
constexpr double kMaxNyquistFraction = 0.499;
// A Q of 0 (or below) would divide by zero; this is far below any Q the owners use.
constexpr double kMinQ = 1e-3;
constexpr double kHalfLn2 = 0.34657359027997264;

} // namespace

void CRbjBiquad::design(std::int32_t type, float frequency, float qOrBandwidth, float gainDb,
                        std::uint8_t bandwidthMode) {
    m_type = type;
    m_frequency = frequency;
    m_q = qOrBandwidth;
    m_gain = gainDb;
    m_bandwidthMode = bandwidthMode;
    computeCoefficients();
}

void CRbjBiquad::setSampleRate(std::int32_t rate) {
    // A rate of 0 or below has no meaningful response; the last valid rate stays.
    if (rate > 0)
        m_sampleRate = static_cast<float>(rate);
    computeCoefficients();
}

void CRbjBiquad::setQ(float q) {
    m_q = q;
    computeCoefficients();
}

void CRbjBiquad::setType(std::int32_t type) {
    m_type = type;
    computeCoefficients();
}

void CRbjBiquad::setBandwidthMode(std::uint8_t bandwidthMode) {
    m_bandwidthMode = bandwidthMode;
    computeCoefficients();
}

void CRbjBiquad::setGain(float gainDb) {
    m_gain = gainDb;
    computeCoefficients();
}

void CRbjBiquad::reset() {
    m_state[0] = ChannelState{};
    m_state[1] = ChannelState{};
}

void CRbjBiquad::computeCoefficients() {
    const double rate = m_sampleRate;
    double f0 = std::clamp(static_cast<double>(m_frequency), kMinFrequency, kMaxFrequency);
    // The rate limit comes second so that it wins: at 32000 Hz a request for 22000 Hz ends at
    // 15968 Hz. It also keeps sw above zero for the division in alpha.
    f0 = std::min(f0, kMaxNyquistFraction * rate);
    const double w0 = 2.0 * kPi * f0 / rate;
    const double sw = std::sin(w0);
    const double cw = std::cos(w0);
    const double q = std::max(static_cast<double>(m_q), kMinQ);
    // With the flag set, m_q is a bandwidth in octaves, otherwise a Q. At a quarter of the rate,
    // one octave gives about 0.572 and a Q of 0.707 gives 0.707.
    const double alpha =
        m_bandwidthMode ? sw * std::sinh(kHalfLn2 * static_cast<double>(m_q) * w0 / sw) : sw / (2.0 * q);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    // These six types share one denominator; the peaking and shelving cases set their own.
    if (m_type >= kLowPass && m_type <= kAllPass) {
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
    }
    switch (m_type) {
    case kLowPass:
        // The b values and the a values both sum to 2 - 2 cw, so the gain at 0 Hz is 1.
        b0 = b2 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        break;
    case kHighPass:
        b0 = b2 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        break;
    case kBandPassSkirt:
        // Peaks at a gain of Q, whereas the next case divides that out and peaks at 1.
        b0 = sw / 2.0;
        b1 = 0.0;
        b2 = -sw / 2.0;
        break;
    case kBandPassPeak:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    case kNotch:
        b0 = 1.0;
        b1 = -2.0 * cw;
        b2 = 1.0;
        break;
    case kAllPass:
        // The numerator is the denominator in reverse order, which leaves the level unchanged and
        // shifts only the phase.
        b0 = 1.0 - alpha;
        b1 = -2.0 * cw;
        b2 = 1.0 + alpha;
        break;
    case kPeaking: {
        // A is the square root of the linear gain, because b and a each contribute one factor of A
        // at the centre: +12 dB gives A = 1.995 and a peak of 3.98. At 0 dB both sides are equal
        // and the filter is flat.
        const double A = std::pow(10.0, m_gain / 40.0);
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cw;
        b2 = 1.0 - alpha * A;
        a0 = 1.0 + alpha / A;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha / A;
        break;
    }
    case kLowShelf:
    case kHighShelf: {
        // The shelves always read the Q field as Q, whatever the bandwidth flag says.
        const double A = std::pow(10.0, m_gain / 40.0);
        // Equals 2 * sqrt(A) * alpha with alpha in its Q form.
        const double k = std::sqrt(A) * sw / q;
        if (m_type == kLowShelf) {
            // At 0 Hz the b sum is A * A times the a sum, the full gain; at half the rate both
            // sums match and the gain is 1.
            b0 = A * ((A + 1.0) - (A - 1.0) * cw + k);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw);
            b2 = A * ((A + 1.0) - (A - 1.0) * cw - k);
            a0 = (A + 1.0) + (A - 1.0) * cw + k;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cw);
            a2 = (A + 1.0) + (A - 1.0) * cw - k;
        } else {
            b0 = A * ((A + 1.0) + (A - 1.0) * cw + k);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw);
            b2 = A * ((A + 1.0) + (A - 1.0) * cw - k);
            a0 = (A + 1.0) - (A - 1.0) * cw + k;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw);
            a2 = (A + 1.0) - (A - 1.0) * cw - k;
        }
        break;
    }
    default:
        // Unknown types pass the signal unchanged rather than leaving stale coefficients.
        break;
    }
    // Division by a0 makes the leading feedback coefficient 1, which filterSample takes for
    // granted.
    m_b0 = static_cast<float>(b0 / a0);
    m_b1 = static_cast<float>(b1 / a0);
    m_b2 = static_cast<float>(b2 / a0);
    m_a1 = static_cast<float>(a1 / a0);
    m_a2 = static_cast<float>(a2 / a0);
}
