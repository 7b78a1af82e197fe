// SPDX-License-Identifier: GPL-3.0-or-later
// Designs a cascade of second-order sections (one first-order section for odd orders) from a kind,
// an analogue prototype, an order and a frequency, through frequency transform, bilinear transform
// and per-section gain normalisation. A value object; the crossover of the multiband effect builds
// one per redesign.
#pragma once

#include "dsp/filters/analogue_prototype.h"

#include <cstdint>

class CIIRFilterDesigner {
public:
    enum Kind : std::uint32_t {
        kFlat = 0,
        kLowPass = 1,
        kHighPass = 2,
        kBandPass = 3,
        kBandStop = 4,
        kLowShelf = 5,
        kHighShelf = 6,
        kPeak = 7,
    };

    CIIRFilterDesigner();
    ~CIIRFilterDesigner() = default;

    void setSampleRate(double rate);
    void setFrequency(double hz);
    // Refused when n <= 0 or above CAnaloguePrototype::kMaxOrder.
    void setOrder(std::int32_t n);
    void setPrototype(std::int32_t p);
    void setKind(std::uint32_t kind);
    // Number of sections design writes: ceil(N'/2), N' doubled for the band kinds.
    int sectionCount() const;
    // Writes sectionCount() entries into each array (H(z) = B(z) / (1 + a1 z^-1 + a2 z^-2)).
    void design(double* b0, double* b1, double* b2, double* a1, double* a2);

    double lowerEdge() const { return m_lowerEdge; }
    double upperEdge() const { return m_upperEdge; }

private:
    static bool isBandKind(std::uint32_t kind) { return kind == kBandPass || kind == kBandStop || kind == kPeak; }

    double m_sampleRate = 44100.0;
    double m_frequency = 1000.0;
    double m_bandwidth = 1.0;
    double m_lowerEdge = 707.1067811865474;
    double m_upperEdge = 1414.2135623730949;
    double m_gain = -12.041199826559248;
    std::uint32_t m_kind = kLowPass;
    std::int32_t m_order = 2;
    CAnaloguePrototype m_prototype;
};
