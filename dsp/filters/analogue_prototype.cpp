// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/analogue_prototype.h"

#include <cmath>
#include <limits>

namespace {

using Complex = CAnaloguePrototype::Complex;

constexpr double kPi = 3.14159265358979323846;
// Just below 1: the Butterworth radius and the Chebyshev II scale are taken from it.
constexpr double kAlmostOne = 0.9999999999999998;
const Complex kJ{0.0, 1.0};
const Complex kInfinity{std::numeric_limits<double>::infinity(), 0.0};

Complex cexp(Complex z) {
    const double m = std::exp(z.real());
    return {m * std::cos(z.imag()), m * std::sin(z.imag())};
}

Complex ccos(Complex z) {
    return (cexp(kJ * z) + cexp(-kJ * z)) * 0.5;
}

double acoshOrZero(double x) {
    return x >= 1.0 ? std::log(x + std::sqrt(x * x - 1.0)) : 0.0;
}

double asinhLn(double x) {
    return std::log(x + std::sqrt(x * x + 1.0));
}

// The point on the unit circle of a Butterworth pole pair.
Complex butterworthDirection(double theta) {
    return {-std::sin(theta), std::cos(theta)};
}

} // namespace

CAnaloguePrototype::CAnaloguePrototype() {
    for (int i = 0; i < kSlotCount; ++i)
        m_zeros[i] = m_poles[i] = Complex{0.0, 0.0};
    compute();
    m_redesign = 0;
}

void CAnaloguePrototype::setOrder(std::int32_t n) {
    if (n <= 0 || n > kMaxOrder || n == m_order)
        return;
    m_order = n;
    m_pairCount = n / 2;
    m_odd = n % 2;
    m_redesign = 1;
}

void CAnaloguePrototype::setPrototype(std::int32_t p) {
    if (p == m_prototype)
        return;
    m_prototype = p;
    m_redesign = 1;
}

void CAnaloguePrototype::setResponseType(std::int32_t t) {
    if (t != kPlain && t != kShelving)
        return;
    m_responseType = t;
    m_redesign = 1;
}

void CAnaloguePrototype::setGain(double db) {
    if (db == m_gain)
        return;
    m_gain = db;
    m_redesign = 1;
}

void CAnaloguePrototype::setReferenceGain(double db) {
    if (db == m_referenceGain)
        return;
    m_referenceGain = db;
    m_redesign = 1;
}

void CAnaloguePrototype::getPolesZeros(Complex* poles, Complex* zeros) {
    if (m_redesign)
        compute();
    for (int i = 0; i < m_pairCount + m_odd; ++i) {
        poles[i] = m_poles[i];
        zeros[i] = m_zeros[i];
    }
}

void CAnaloguePrototype::compute() {
    if (m_prototype < kButterworth || m_prototype > kChebyshev2)
        return; // nothing computed; the flag stays raised
    if (m_responseType == kPlain || std::isinf(m_referenceGain))
        computePlain();
    else
        computeShelving();
    m_redesign = 0;
}

void CAnaloguePrototype::computePlain() {
    const double n = m_order;
    const int L = m_pairCount;
    switch (m_prototype) {
    case kButterworth: {
        const double rho = std::pow(kAlmostOne, -1.0 / n);
        for (int i = 0; i < L; ++i) {
            const double theta = (2 * i + 1) * kPi / (2.0 * n);
            m_poles[i] = rho * butterworthDirection(theta);
            m_zeros[i] = kInfinity;
        }
        if (m_odd) {
            m_poles[L] = Complex{-rho, 0.0};
            m_zeros[L] = kInfinity;
        }
        break;
    }
    case kChebyshev1: {
        const double eps = std::sqrt(std::pow(10.0, m_ripple / 10.0) - 1.0);
        const double v = asinhLn(1.0 / eps) / n;
        for (int i = 0; i < L; ++i) {
            const double theta = (2 * i + 1) * kPi / (2.0 * n);
            m_poles[i] = kJ * ccos(Complex{theta, -v});
            m_zeros[i] = kInfinity;
        }
        if (m_odd) {
            m_poles[L] = Complex{-std::sinh(v), 0.0};
            m_zeros[L] = kInfinity;
        }
        break;
    }
    case kChebyshev2: {
        const double E = std::sqrt(std::pow(10.0, m_stopBand / 10.0) - 1.0);
        const double v = asinhLn(E) / n;
        const double s = std::cosh(acoshOrZero(E / kAlmostOne) / n);
        for (int i = 0; i < L; ++i) {
            const double theta = (2 * i + 1) * kPi / (2.0 * n);
            m_zeros[i] = s / (kJ * std::cos(theta));
            m_poles[i] = s / (kJ * ccos(Complex{theta, -v}));
        }
        if (m_odd) {
            m_poles[L] = Complex{-s / std::sinh(v), 0.0};
            m_zeros[L] = kInfinity;
        }
        break;
    }
    default:
        break;
    }
}

void CAnaloguePrototype::computeShelving() {
    const double n = m_order;
    const int L = m_pairCount;
    const double g = std::pow(10.0, m_gain / 20.0);
    const double g0 = std::pow(10.0, m_referenceGain / 20.0);
    switch (m_prototype) {
    case kButterworth: {
        const double gb2 = g * g0;
        const double e = std::sqrt((g * g - gb2) / (gb2 - g0 * g0));
        const double beta = std::pow(e, -1.0 / n);
        const double q = std::pow(g, 1.0 / n) * beta / std::pow(g0, 1.0 / n);
        for (int i = 0; i < L; ++i) {
            const Complex d = butterworthDirection((2 * i + 1) * kPi / (2.0 * n));
            m_poles[i] = beta * d;
            m_zeros[i] = q * d;
        }
        if (m_odd) {
            m_poles[L] = Complex{-beta, 0.0};
            m_zeros[L] = Complex{-q, 0.0};
        }
        break;
    }
    case kChebyshev1: {
        const double gb = std::pow(10.0, (m_referenceGain + m_chebyshev1Fraction * m_gain) / 20.0);
        const double e = std::sqrt((g * g - gb * gb) / (gb * gb - g0 * g0));
        const double root = std::sqrt(1.0 + 1.0 / (e * e));
        const double eu = std::pow(1.0 / e + root, 1.0 / n);
        const double ew = std::pow(g / e + gb * root, 1.0 / n);
        const double a = std::log(eu);
        const double b = std::log(ew / std::pow(g0, 1.0 / n));
        const double k = std::sqrt((g * g - g * g0) / (g * g0 - g0 * g0)) / e;
        const double w = 1.0 / std::cosh(acoshOrZero(k) / n);
        for (int i = 0; i < L; ++i) {
            const double theta = (2 * i + 1) * kPi / (2.0 * n);
            m_poles[i] = kJ * w * ccos(Complex{theta, -a});
            m_zeros[i] = kJ * w * ccos(Complex{theta, -b});
        }
        if (m_odd) {
            m_poles[L] = Complex{-w * std::sinh(a), 0.0};
            m_zeros[L] = Complex{-w * std::sinh(b), 0.0};
        }
        break;
    }
    case kChebyshev2: {
        const double gb = std::pow(10.0, (m_referenceGain + m_chebyshev2Fraction * m_gain) / 20.0);
        const double e = std::sqrt((g * g - gb * gb) / (gb * gb - g0 * g0));
        const double root = std::sqrt(1.0 + e * e);
        const double eu = std::pow(e + root, 1.0 / n);
        const double ew = std::pow(g0 * e + gb * root, 1.0 / n);
        const double a = std::log(eu);
        const double b = std::log(ew / std::pow(g, 1.0 / n));
        const double k = e / std::sqrt((g * g - g * g0) / (g * g0 - g0 * g0));
        const double w = std::cosh(acoshOrZero(k) / n);
        for (int i = 0; i < L; ++i) {
            const double theta = (2 * i + 1) * kPi / (2.0 * n);
            m_poles[i] = w / (kJ * ccos(Complex{theta, -a}));
            m_zeros[i] = w / (kJ * ccos(Complex{theta, -b}));
        }
        if (m_odd) {
            m_poles[L] = Complex{-w / std::sinh(a), 0.0};
            m_zeros[L] = Complex{-w / std::sinh(b), 0.0};
        }
        break;
    }
    default:
        break;
    }
}
