// SPDX-License-Identifier: GPL-3.0-or-later
// Poles and zeros of the normalised analogue prototypes (Butterworth, Chebyshev I and II, each as a
// plain low-pass or as a shelf) behind the IIR filter designer. Recomputes lazily: a changed
// setting raises the redesign flag and the next getPolesZeros recomputes.
#pragma once

#include <complex>
#include <cstdint>

class CAnaloguePrototype {
public:
    using Complex = std::complex<double>;

    static constexpr int kSlotCount = 13;
    // Conjugate pairs plus the real slot fit in kSlotCount slots.
    static constexpr int kMaxOrder = 2 * kSlotCount;

    enum Prototype : std::int32_t { kButterworth = 1, kChebyshev1 = 2, kChebyshev2 = 3 };
    enum ResponseType : std::int32_t { kPlain = 1, kShelving = 2 };

    static constexpr double kPassBandRippleDb = 3.0102999566398125;
    static constexpr double kStopBandAttenuationDb = 60.0;
    static constexpr double kChebyshev1EdgeFraction = 0.95;
    static constexpr double kChebyshev2EdgeFraction = 0.05;

    CAnaloguePrototype();

    // Refused when n <= 0 or above kMaxOrder.
    void setOrder(std::int32_t n);
    void setPrototype(std::int32_t p);
    void setResponseType(std::int32_t t);
    void setGain(double db);
    void setReferenceGain(double db);
    // Copies slots 0 .. L + r - 1 of the poles and zeros, recomputing first when needed.
    void getPolesZeros(Complex* poles, Complex* zeros);

    std::int32_t order() const { return m_order; }
    std::int32_t prototype() const { return m_prototype; }
    bool redesignPending() const { return m_redesign != 0; }

private:
    void compute();
    void computePlain();
    void computeShelving();

    std::int32_t m_order = 2;
    std::int32_t m_prototype = kButterworth;
    std::int32_t m_responseType = kPlain;
    double m_ripple = kPassBandRippleDb;
    double m_stopBand = kStopBandAttenuationDb;
    double m_gain = 0.0;
    double m_referenceGain = 0.0;
    double m_chebyshev1Fraction = kChebyshev1EdgeFraction;
    double m_chebyshev2Fraction = kChebyshev2EdgeFraction;
    std::int32_t m_pairCount = 1;
    std::int32_t m_odd = 0;
    Complex m_zeros[kSlotCount];
    Complex m_poles[kSlotCount];
    std::uint8_t m_redesign = 0;
};
