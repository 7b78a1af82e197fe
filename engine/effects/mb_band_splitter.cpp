// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/mb_band_splitter.h"

#include "dsp/filters/iir_filter_designer.h"

#include <cmath>

namespace {

// Splits a signal into three bands with cascades of recursive filter sections. Each sample meets
// the high crossover first; its low part goes on to the low crossover for the bottom and middle
// bands, and the remainder passes topAllPass as the top band. topAllPass holds a copy of the left
// low crossover's all-pass coefficients, so changes to the low split must be followed by
// refillTopAllPass, and left and right must be set alike. Redesigning replaces coefficients but
// keeps the filter states; clear zeroes the states.
constexpr double kDenormalGuard = 1e-19;
constexpr int32_t kDbPerOrder = 12;
constexpr int32_t kButterworth = 1;

} // namespace

void CSectionCascade::clear() {
    for (State& s : states) {
        s = {};
    }
}

// Hides the base clear rather than overriding it: a call through a CSectionCascade reference would
// zero the left states alone.
void CStereoSectionCascade::clear() {
    CSectionCascade::clear();
    for (State& s : rightStates) {
        s = {};
    }
}

// The state array is passed in so that one coefficient set can serve two channels. With no active
// sections x comes back unchanged.
double CSectionCascade::run(double x, State* state) const {
    for (int32_t i = 0; i < active; ++i) {
        const Section& c = sections[i];
        State& s = state[i];
        // The small offset keeps the recursion from decaying into denormal numbers, which are slow
        // to compute. The output and s2 need the old s1, so s1 is overwritten last.
        const double w = x + kDenormalGuard - c.a1 * s.s1 - c.a2 * s.s2;
        x = c.b0 * w + c.b1 * s.s1 + c.b2 * s.s2;
        s.s2 = s.s1;
        s.s1 = w;
    }
    return x;
}

void CSectionCascade::copyCoefficients(const CSectionCascade& other) {
    active = other.active;
    for (int32_t i = 0; i < kCapacity; ++i) {
        sections[i] = other.sections[i];
    }
}

void CSectionCascade::makeAllPass() {
    for (int32_t i = 0; i < active; ++i) {
        Section& c = sections[i];
        // Mirrors the denominator into the numerator, which gives equal gain at every frequency. A
        // section with a2 of 0 is first order and is mirrored over two terms: a1 -0.5 gives b0
        // -0.5 and b1 1.
        if (c.a2 != 0.0) {
            c.b0 = c.a2;
            c.b1 = c.a1;
            c.b2 = 1.0;
        } else {
            c.b0 = c.a1;
            c.b1 = 1.0;
            c.b2 = 0.0;
        }
        const double numerator = std::fabs(c.b0 + c.b1 + c.b2);
        // Compares both sums at 0 Hz. They hold the same terms, so the scale is 1 apart from
        // rounding; the test avoids dividing by zero.
        const double scale = numerator > 0.0 ? std::fabs(1.0 + c.a1 + c.a2) / numerator : 1.0;
        c.b0 *= scale;
        c.b1 *= scale;
        c.b2 *= scale;
    }
}

void CCrossoverFilter::setSampleRate(double rate) {
    if (rate > 0.0 && rate != sampleRate) {
        sampleRate = rate;
        design();
    }
}

void CCrossoverFilter::setFrequency(double hz) {
    // An unchanged value skips the redesign, and NaN, infinite or non-positive input keeps the
    // current design.
    if (hz > 0.0 && std::isfinite(hz) && hz != frequency) {
        frequency = hz;
        design();
    }
}

void CCrossoverFilter::setSlope(int32_t dbPerOctave) {
    // Integer division rounds down: 24 and 30 both give order 2, 96 gives 8. Two Butterworth
    // passes of order n fall by 12n dB per octave.
    const int32_t n = dbPerOctave / kDbPerOrder;
    if (dbPerOctave >= kDbPerOrder && n <= kMaxOrder && n != order) {
        order = n;
        design();
    }
}

void CCrossoverFilter::clear() {
    lowPass1.clear();
    lowPass2.clear();
    allPass.clear();
}

void CCrossoverFilter::design() {
    CIIRFilterDesigner designer;
    designer.setSampleRate(sampleRate);
    designer.setPrototype(kButterworth);
    designer.setKind(CIIRFilterDesigner::kLowPass);
    designer.setOrder(order);
    designer.setFrequency(frequency);
    // An odd order needs one extra section for its single pole: order 3 takes 2 and order 8 takes
    // 4, which is the capacity.
    const int32_t sections = (order + 1) / 2;
    if (sections > CSectionCascade::kCapacity) {
        return;
    }
    double b0[CSectionCascade::kCapacity], b1[CSectionCascade::kCapacity], b2[CSectionCascade::kCapacity];
    double a1[CSectionCascade::kCapacity], a2[CSectionCascade::kCapacity];
    designer.design(b0, b1, b2, a1, a2);
    lowPass1.setCount(sections);
    for (int32_t i = 0; i < sections; ++i) {
        lowPass1.section(i) = {b0[i], b1[i], b2[i], a1[i], a2[i]};
    }
    lowPass2.copyCoefficients(lowPass1);
    allPass.copyCoefficients(lowPass1);
    allPass.makeAllPass();
}

void CCrossoverFilter::split(double x, double& low, double& all) {
    low = lowPass2.process(lowPass1.process(x));
    all = allPass.process(x);
}

CMBBandSplitter::CMBBandSplitter() {
    // The crossovers have already designed themselves in their constructors, so there are valid
    // coefficients to copy.
    refillTopAllPass();
}

void CMBBandSplitter::refillTopAllPass() {
    topAllPass.copyCoefficients(splits[kLowSplit].left.allPassCascade());
}

void CMBBandSplitter::setSampleRate(double rate) {
    for (CCrossoverSplit& s : splits) {
        s.left.setSampleRate(rate);
        s.right.setSampleRate(rate);
    }
    refillTopAllPass();
}

void CMBBandSplitter::setSlope(int32_t split, int32_t dbPerOctave) {
    // split indexes the array unchecked and must be 0 or 1.
    splits[split].left.setSlope(dbPerOctave);
    splits[split].right.setSlope(dbPerOctave);
    refillTopAllPass();
}

void CMBBandSplitter::setFrequency(int32_t split, double hz) {
    splits[split].left.setFrequency(hz);
    splits[split].right.setFrequency(hz);
    if (split == kLowSplit) {
        refillTopAllPass();
    }
}

void CMBBandSplitter::clear() {
    for (CCrossoverSplit& s : splits) {
        s.left.clear();
        s.right.clear();
    }
    topAllPass.clear();
}

void CMBBandSplitter::process(int32_t channel, double x, float* bands, float& dry) {
    CCrossoverSplit& high = splits[kHighSplit];
    CCrossoverSplit& low = splits[kLowSplit];
    double lowPart = 0.0, allHigh = 0.0;
    (channel == 0 ? high.left : high.right).split(x, lowPart, allHigh);
    // The high part comes out inverted (all-pass minus the doubled low-pass); the bands still
    // sum to the all-pass.
    const double top = allHigh - lowPart;
    double band1 = 0.0, allLow = 0.0;
    (channel == 0 ? low.left : low.right).split(lowPart, band1, allLow);
    const double band2 = allLow - band1;
    // band1 plus band2 is the low all-pass of lowPart, and band3 is the same all-pass of allHigh
    // minus lowPart. In the sum lowPart cancels, leaving allHigh through the low all-pass; this
    // holds while both use equal coefficients.
    const double band3 = channel == 0 ? topAllPass.process(top) : topAllPass.processRight(top);
    bands[0] = static_cast<float>(band1);
    bands[1] = static_cast<float>(band2);
    bands[2] = static_cast<float>(band3);
    dry = bands[0] + bands[1] + bands[2];
}
