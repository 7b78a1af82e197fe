// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/iir_filter_designer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Complex = CAnaloguePrototype::Complex;

// Builds a digital filter as a row of second-order sections from the poles and zeros of an
// analogue prototype. The setters mostly just store values; the work happens in design, which
// expands the prototype slots into conjugate pairs, moves them to the wanted frequencies, maps
// them to the z plane and multiplies them out two by two. Each section is then scaled to a set
// gain at one reference frequency. Zeros at infinity are carried as infinite values until the
// mapping to z gives them a finite place.
constexpr double kPi = 3.14159265358979323846;
// Frequencies stay just under half the rate, where the tangent in prewarp runs off to infinity.
constexpr double kMaxFrequencyFraction = 0.4995;
// Holds the lower edge below the upper one even after the upper is clamped, so the bandwidth stays
// above zero.
constexpr double kMaxLowerEdgeFraction = 0.999;
// Shelf and peak gains this small design as a flat section.
constexpr double kFlatGainDb = 0.001;
// 52 entries: a band transform makes two roots out of each of up to 26.
constexpr int kMaxEntries = 2 * CAnaloguePrototype::kMaxOrder;
const double kInf = std::numeric_limits<double>::infinity();

bool isInfinite(Complex z) {
    return std::isinf(z.real()) || std::isinf(z.imag());
}

// atan2 can return pi for signed zeros, so zero gets the angle 0 explicitly.
double argOrZero(Complex z) {
    return (z.real() == 0.0 && z.imag() == 0.0) ? 0.0 : std::atan2(z.imag(), z.real());
}

Complex principalSqrt(Complex z) {
    const double m = std::sqrt(std::hypot(z.real(), z.imag()));
    const double a = argOrZero(z) * 0.5;
    return {m * std::cos(a), m * std::sin(a)};
}

// Gives the analogue frequency that the bilinear transform puts back exactly at hz. At 44100 Hz,
// 11025 Hz becomes 88200 rad/s instead of the unwarped 69272.
double prewarp(double hz, double fs) {
    return 2.0 * fs * std::tan(kPi * hz / fs);
}

void writeUnity(double* b0, double* b1, double* b2, double* a1, double* a2, int sections) {
    for (int i = 0; i < sections; ++i) {
        b0[i] = 1.0;
        b1[i] = b2[i] = a1[i] = a2[i] = 0.0;
    }
}

// One entry pair of the band transforms: h +- sqrt(h^2 - w0^2).
void bandPair(Complex h, double w0Squared, Complex* out) {
    // The two results multiply to w0Squared, so they lie on either side of the centre in
    // magnitude: h = -5 with w0Squared = 9 gives r = 4 and the roots -1 and -9.
    const Complex r = principalSqrt(h * h - w0Squared);
    out[0] = h + r;
    out[1] = h - r;
}

} // namespace

CIIRFilterDesigner::CIIRFilterDesigner() = default;

void CIIRFilterDesigner::setSampleRate(double rate) {
    if (rate > 0.0)
        m_sampleRate = rate;
}

// The edges lie half the bandwidth, in octaves, below and above hz: 1000 Hz with one octave gives
// 707.1 and 1414.2 Hz.
void CIIRFilterDesigner::setFrequency(double hz) {
    m_frequency = hz;
    m_lowerEdge = hz / std::pow(2.0, m_bandwidth / 2.0);
    m_upperEdge = m_lowerEdge * std::pow(2.0, m_bandwidth);
}

void CIIRFilterDesigner::setOrder(std::int32_t n) {
    if (n > 0 && n <= CAnaloguePrototype::kMaxOrder)
        m_order = n;
}

void CIIRFilterDesigner::setPrototype(std::int32_t p) {
    m_prototype.setPrototype(p);
}

void CIIRFilterDesigner::setKind(std::uint32_t kind) {
    if (kind <= kPeak)
        m_kind = kind;
}

// Depends on the current kind and order, so size the arrays after the last setter call. Order 3
// gives two sections as a low-pass, the second of first order, and three as a band-pass.
int CIIRFilterDesigner::sectionCount() const {
    const int transformed = isBandKind(m_kind) ? 2 * m_order : m_order;
    return (transformed + 1) / 2;
}

void CIIRFilterDesigner::design(double* b0, double* b1, double* b2, double* a1, double* a2) {
    const int n = m_order;
    const bool band = isBandKind(m_kind);
    const int nT = band ? 2 * n : n;
    const int sections = (nT + 1) / 2;
    const double fs = m_sampleRate;

    // Shelves and the peak use the shelving prototype; the four pass and stop kinds use the plain
    // one.
    const bool plain = m_kind >= kLowPass && m_kind <= kBandStop;
    m_prototype.setResponseType(plain ? CAnaloguePrototype::kPlain : CAnaloguePrototype::kShelving);
    if (!plain && (m_kind == kFlat || std::fabs(m_gain) <= kFlatGainDb)) {
        // Every section is written, so a caller running the whole cascade hears no stale section.
        writeUnity(b0, b1, b2, a1, a2, sections);
        return;
    }

    double fc = 0.0, fL = 0.0, fU = 0.0;
    if (band) {
        fU = std::min(m_upperEdge, kMaxFrequencyFraction * fs);
        fL = std::min(m_lowerEdge, kMaxLowerEdgeFraction * fU);
    } else {
        fc = std::min(m_frequency, kMaxFrequencyFraction * fs);
    }
    // The frequencies the kind does not use are 0 and prewarp to 0; the transforms below do not
    // read them.
    const double wc = prewarp(fc, fs);
    const double wL = prewarp(fL, fs);
    const double wU = prewarp(fU, fs);

    m_prototype.setOrder(n);
    m_prototype.setGain(m_gain);
    m_prototype.setReferenceGain(plain ? -kInf : 0.0);

    // The high shelf is the inverted low shelf with the two Chebyshev kinds exchanged.
    const std::int32_t ownPrototype = m_prototype.prototype();
    if (m_kind == kHighShelf && ownPrototype == CAnaloguePrototype::kChebyshev1)
        m_prototype.setPrototype(CAnaloguePrototype::kChebyshev2);
    else if (m_kind == kHighShelf && ownPrototype == CAnaloguePrototype::kChebyshev2)
        m_prototype.setPrototype(CAnaloguePrototype::kChebyshev1);
    Complex slotPoles[CAnaloguePrototype::kSlotCount];
    Complex slotZeros[CAnaloguePrototype::kSlotCount];
    m_prototype.getPolesZeros(slotPoles, slotZeros);
    // The exchange lasts for this one query. The caller's choice goes back so that it does not
    // flip on the next design.
    m_prototype.setPrototype(ownPrototype);

    // Expand the slots into N entries, each pair member followed by its conjugate.
    Complex poles[kMaxEntries];
    Complex zeros[kMaxEntries];
    // With n = 5 the two pairs fill entries 0 to 3 and the real slot goes to entry 4.
    const int pairs = n / 2;
    for (int i = 0; i < pairs; ++i) {
        poles[2 * i] = slotPoles[i];
        poles[2 * i + 1] = std::conj(slotPoles[i]);
        zeros[2 * i] = slotZeros[i];
        zeros[2 * i + 1] = isInfinite(slotZeros[i]) ? slotZeros[i] : std::conj(slotZeros[i]);
    }
    if (n % 2) {
        poles[n - 1] = slotPoles[pairs];
        zeros[n - 1] = slotZeros[pairs];
    }

    // Analogue frequency transform into nT entries.
    Complex tp[kMaxEntries];
    Complex tz[kMaxEntries];
    const Complex inf{kInf, 0.0};
    switch (m_kind) {
    case kHighPass:
        for (int i = 0; i < n; ++i) {
            // Replacing s by wc / s turns the low-pass round: zeros at infinity land at 0 Hz and
            // block it.
            tp[i] = wc / poles[i];
            tz[i] = isInfinite(zeros[i]) ? Complex{0.0, 0.0} : wc / zeros[i];
        }
        break;
    case kHighShelf:
        for (int i = 0; i < n; ++i) {
            // Poles and zeros trade places, which inverts the response; the scaling at 0 Hz
            // further down then fixes the low end, so the gain appears above the corner.
            tp[i] = zeros[i] * wc;
            tz[i] = poles[i] * wc;
        }
        break;
    case kBandPass:
    case kPeak:
    case kBandStop: {
        const double bw = wU - wL;
        // The centre is the geometric mean of the warped edges.
        const double w0Squared = wL * wU;
        const bool stop = m_kind == kBandStop;
        for (int i = 0; i < n; ++i) {
            bandPair(stop ? (bw / 2.0) / poles[i] : poles[i] * (bw / 2.0), w0Squared, &tp[2 * i]);
            if (!isInfinite(zeros[i])) {
                bandPair(stop ? (bw / 2.0) / zeros[i] : zeros[i] * (bw / 2.0), w0Squared, &tz[2 * i]);
            } else if (stop) {
                // A low-pass zero at infinity becomes a conjugate pair on the imaginary axis at
                // the centre, the null of the band-stop.
                const double w0 = std::sqrt(w0Squared);
                tz[2 * i] = Complex{0.0, w0};
                tz[2 * i + 1] = Complex{0.0, -w0};
            } else {
                // For the band-pass the same zero splits into one at infinity and one at 0 Hz,
                // blocking both ends.
                tz[2 * i] = inf;
                tz[2 * i + 1] = Complex{0.0, 0.0};
            }
        }
        // Bring conjugates next to each other.
        for (int k = 0; 4 * k + 2 < nT; ++k) {
            // Entries 4k and 4k + 1 come from one root, 4k + 2 and 4k + 3 from its conjugate;
            // exchanging the middle two makes each section's coefficients real. The +-j w0 zeros
            // of a band-stop are already conjugate neighbours and must stay put. For odd n the
            // last two entries stem from the real root and need no exchange.
            std::swap(tp[4 * k + 1], tp[4 * k + 2]);
            if (!stop || !isInfinite(zeros[2 * k]))
                std::swap(tz[4 * k + 1], tz[4 * k + 2]);
        }
        break;
    }
    default: // low-pass scaling
        for (int i = 0; i < n; ++i) {
            tp[i] = poles[i] * wc;
            tz[i] = isInfinite(zeros[i]) ? inf : zeros[i] * wc;
        }
        break;
    }

    // Bilinear transform.
    const double twoFs = 2.0 * fs;
    for (int i = 0; i < nT; ++i) {
        tp[i] = (1.0 + tp[i] / twoFs) / (1.0 - tp[i] / twoFs);
        // Infinity maps to z = -1, half the sample rate, and s = 0 maps to z = 1.
        tz[i] = isInfinite(tz[i]) ? Complex{-1.0, 0.0} : (1.0 + tz[i] / twoFs) / (1.0 - tz[i] / twoFs);
    }

    for (int i = 0; i < nT / 2; ++i) {
        const Complex p1 = tp[2 * i], p2 = tp[2 * i + 1], z1 = tz[2 * i], z2 = tz[2 * i + 1];
        b0[i] = 1.0;
        // Multiplies out (1 - z1 z^-1)(1 - z2 z^-1); imaginary parts cancel within a conjugate
        // pair. Two zeros at -1 give 1, 2, 1.
        b1[i] = -(z1 + z2).real();
        b2[i] = (z1 * z2).real();
        a1[i] = -(p1 + p2).real();
        a2[i] = (p1 * p2).real();
    }
    if (nT % 2) {
        // The unpaired real root of an odd order goes into the last section as a first-order one.
        const int s = sections - 1;
        b0[s] = 1.0;
        b1[s] = -tz[nT - 1].real();
        b2[s] = 0.0;
        a1[s] = -tp[nT - 1].real();
        a2[s] = 0.0;
    }

    // Reference angle for the scaling: 0 Hz unless changed here, half the rate for high-pass and
    // low shelf, the band centre for band-pass. Each is a point where the kind is meant to pass
    // signal, so the division below has a response to work with.
    double wn = 0.0;
    if (m_kind == kHighPass || m_kind == kLowShelf)
        wn = kPi;
    else if (m_kind == kBandPass)
        wn = 2.0 * std::atan(std::sqrt(std::tan(kPi * fL / fs) * std::tan(kPi * fU / fs)));

    double m = 1.0;
    const bool even = n % 2 == 0;
    if (!plain && ownPrototype == CAnaloguePrototype::kChebyshev2 && even) {
        // The offset of 5 % of the gain in dB is shared out over the sections: -12.04 dB gives
        // -0.6 dB in total.
        m = std::pow(10.0, (1.0 - CAnaloguePrototype::kChebyshev1EdgeFraction) * m_gain / (20.0 * sections));
    } else if (plain && ownPrototype == CAnaloguePrototype::kChebyshev1 && even) {
        const double floorGain = std::pow(10.0, -CAnaloguePrototype::kPassBandRippleDb / 20.0);
        m = std::pow(floorGain, (band ? 1.0 : 2.0) / n);
    }

    const double c1 = std::cos(wn), c2 = std::cos(2.0 * wn);
    for (int i = 0; i < sections; ++i) {
        // num and den are the squared magnitudes of numerator and denominator at wn. Only the b
        // values are scaled, so the roots stay where they are.
        const double num = b0[i] * b0[i] + b1[i] * b1[i] + b2[i] * b2[i] + 2.0 * b1[i] * (b0[i] + b2[i]) * c1 +
                           2.0 * b0[i] * b2[i] * c2;
        const double den = 1.0 + a1[i] * a1[i] + a2[i] * a2[i] + 2.0 * a1[i] * (1.0 + a2[i]) * c1 + 2.0 * a2[i] * c2;
        const double scale = m / std::sqrt(num / den);
        b0[i] *= scale;
        b1[i] *= scale;
        b2[i] *= scale;
    }
}
