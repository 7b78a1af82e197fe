// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_equalizer_band.h"

#include "engine/effects/fx_equalizer.h"
#include "engine/effects/insert_fx.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLowestFrequency = 5.0;
constexpr double kNyquistMargin = 50.0;
// Keeps the recursion out of the very slow denormal range: a decaying output settles near 1e-24,
// which is still a normal float, while at audible levels the offset is lost in rounding.
constexpr double kDenormalOffset = 1e-24;
// 80 dB above full scale: no setting of a band takes a sane signal there.
constexpr float kRunawayLimit = 1e4f;

} // namespace

double eqDesignFrequency(double frequency, double sampleRate) {
    // Keeps the design frequency below half the sample rate: at 32000 the upper limit is 15950, so
    // a band set to 18000 Hz is designed at 15950.
    return std::min(std::max(frequency, kLowestFrequency), sampleRate / 2.0 - kNyquistMargin);
}

// Gives the biquad for one band, already divided by a0. The low-pass and high-pass designs ignore
// gainDb. An unknown type or a rate that is not above zero (NaN included) gives default
// coefficients.
EqCoefficients designEqBand(int32_t type, double sampleRate, double frequency, double q, double gainDb) {
    if (type < kEqPeak || type > kEqHighPass || !(sampleRate > 0.0)) {
        return {};
    }
    const double w0 = 2.0 * kPi * eqDesignFrequency(frequency, sampleRate) / sampleRate;
    const double bw = static_cast<double>(eqQToBandwidth(static_cast<float>(q)));
    const double s = std::sin(w0);
    const double k = std::cos(w0);
    double b0, b1, b2, a0, a1, a2;
    if (type == kEqLowPass || type == kEqHighPass) {
        const double alpha = s / (2.0 * bw);
        if (type == kEqLowPass) {
            b0 = b2 = (1.0 - k) / 2.0;
            b1 = 1.0 - k;
        } else {
            b0 = b2 = (1.0 + k) / 2.0;
            b1 = -(1.0 + k);
        }
        a0 = 1.0 + alpha;
        a1 = -2.0 * k;
        a2 = 1.0 - alpha;
    } else {
        // A is the square root of the linear gain, as it acts once in the numerator and once in
        // the denominator: +12 dB gives A of about 2 and a peak gain of about 4.
        const double A = std::pow(10.0, gainDb / 40.0);
        if (type == kEqPeak) {
            // bw acts as a width in octaves here, whereas in the other designs it divides the sine
            // term.
            const double alpha = s * std::sinh(std::log(2.0) / 2.0 * bw * w0 / s);
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * k;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * k;
            a2 = 1.0 - alpha / A;
        } else {
            const double d = std::sqrt(A) * s / bw;
            if (type == kEqLowShelf) {
                b0 = A * ((A + 1.0) - (A - 1.0) * k + d);
                b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * k);
                b2 = A * ((A + 1.0) - (A - 1.0) * k - d);
                a0 = (A + 1.0) + (A - 1.0) * k + d;
                a1 = -2.0 * ((A - 1.0) + (A + 1.0) * k);
                a2 = (A + 1.0) + (A - 1.0) * k - d;
            } else {
                b0 = A * ((A + 1.0) + (A - 1.0) * k + d);
                b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * k);
                b2 = A * ((A + 1.0) + (A - 1.0) * k - d);
                a0 = (A + 1.0) - (A - 1.0) * k + d;
                a1 = 2.0 * ((A - 1.0) - (A + 1.0) * k);
                a2 = (A + 1.0) - (A - 1.0) * k - d;
            }
        }
    }
    EqCoefficients c;
    // Dividing here saves a division per sample. At 0 dB numerator and denominator come from equal
    // values, so b0 becomes exactly 1 and the identity test in prepare can compare without a
    // tolerance.
    c.b0 = static_cast<float>(b0 / a0);
    c.b1 = static_cast<float>(b1 / a0);
    c.b2 = static_cast<float>(b2 / a0);
    c.a1 = static_cast<float>(a1 / a0);
    c.a2 = static_cast<float>(a2 / a0);
    return c;
}

// Only copies the pointers; the equaliser registers the band as listener afterwards, and the
// destructor undoes that registration.
CFXEQ_Band::CFXEQ_Band(CFXEqualizer* owner, Nubra::ParameterProperty* const parameters[kNumParameters]) : owner(owner) {
    for (int32_t k = 0; k < kNumParameters; ++k) {
        this->parameters[k] = parameters[k];
    }
}

CFXEQ_Band::~CFXEQ_Band() {
    for (Nubra::ParameterProperty* parameter : parameters) {
        if (parameter != nullptr) {
            parameter->removeListener(this);
        }
    }
}

void CFXEQ_Band::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    // The code modulo five gives the parameter within the band: 7 gives 2.
    const int32_t k = property->fourCharCode % kNumParameters;
    if (k <= kQ) {
        Snapshot& snapshot = snapshots[k];
        // Value, range and skew are copied into atomics so that the audio thread can work out the
        // effective value without touching the property.
        snapshot.normalized.store(property->getValueNormalized(), std::memory_order_relaxed);
        snapshot.minimum.store(property->getMin(), std::memory_order_relaxed);
        snapshot.maximum.store(property->getMax(), std::memory_order_relaxed);
        snapshot.skew.store(property->getSkew(), std::memory_order_relaxed);
    } else if (k == kType) {
        type.store(property->getValueInt(), std::memory_order_relaxed);
    } else {
        enabled.store(property->getValueBool(), std::memory_order_relaxed);
        // A band switched back on would otherwise carry on from samples it last saw before it was
        // switched off.
        requestClear();
        if (editorUpdates && owner != nullptr) {
            owner->markCompactDisplayDirty();
        }
    }
    // Set after the values are stored. The release pairs with the acquire in prepare, so a design
    // that sees the flag also sees the values.
    dirty.store(true, std::memory_order_release);
}

void CFXEQ_Band::setSampleRate(float rate) {
    sampleRate.store(rate, std::memory_order_relaxed);
    dirty.store(true, std::memory_order_release);
}

// Joins the stored parameter with its modulation pair, so modulation moves the filter without
// changing the parameter itself.
float CFXEQ_Band::effectiveValue(int32_t k) const {
    const Snapshot& snapshot = snapshots[k];
    return effectiveParameterValue(snapshot.normalized.load(std::memory_order_relaxed),
                                   snapshot.minimum.load(std::memory_order_relaxed),
                                   snapshot.maximum.load(std::memory_order_relaxed),
                                   snapshot.skew.load(std::memory_order_relaxed), pairs[k][0], pairs[k][1]);
}

// Must run before process in each block. Several changes since the last block end in a single
// design.
void CFXEQ_Band::prepare() {
    // Each flag read before it is taken: a block with nothing to take up costs no exchange.
    if (clearPending.load(std::memory_order_relaxed) && clearPending.exchange(false, std::memory_order_acquire)) {
        memory[0] = Memory{};
        memory[1] = Memory{};
    }
    // The flag is taken before the values are read, so a change that arrives during the design
    // sets it again and is picked up in the next block.
    if (dirty.load(std::memory_order_relaxed) && dirty.exchange(false, std::memory_order_acquire)) {
        coefficients = designEqBand(type.load(std::memory_order_relaxed), sampleRate.load(std::memory_order_relaxed),
                                    effectiveValue(kFrequency), effectiveValue(kQ), effectiveValue(kGain));
        // Numerator equal to denominator: H(z) = 1 (the designs give exactly that at 0 dB).
        const EqCoefficients& c = coefficients;
        identity = c.b0 == 1.0f && c.b1 == c.a1 && c.b2 == c.a2;
    }
}

void CFXEQ_Band::process(float* left, float* right, int32_t frames) {
    float* channels[2] = {left, right};
    if (identity) {
        // Output is input; the memory still follows, so that a gain moved off 0 dB starts from
        // the signal's last two frames.
        if (frames >= 2) {
            for (int ch = 0; ch < 2; ++ch) {
                Memory& m = memory[ch];
                // With H(z) = 1 past outputs equal past inputs, so both histories get the same
                // samples.
                m.x1 = m.y1 = channels[ch][frames - 1];
                m.x2 = m.y2 = channels[ch][frames - 2];
            }
        } else if (frames == 1) {
            for (int ch = 0; ch < 2; ++ch) {
                Memory& m = memory[ch];
                // A single frame supplies only the newest sample, so the previous newest one moves
                // back a place first.
                m.x2 = m.y2 = m.x1;
                m.x1 = m.y1 = channels[ch][0];
            }
        }
        return;
    }
    const EqCoefficients c = coefficients;
    for (int ch = 0; ch < 2; ++ch) {
        float* samples = channels[ch];
        // Works on a local copy, written back after the block, so each channel keeps its own
        // history from block to block.
        Memory m = memory[ch];
        float peak = 0.0f;
        for (int32_t i = 0; i < frames; ++i) {
            const float x = samples[i];
            float y = c.b0 * x + c.b2 * m.x2 - c.a2 * m.y2 + c.b1 * m.x1 - c.a1 * m.y1;
            y = static_cast<float>(static_cast<double>(y) + kDenormalOffset);
            // The older slot is filled before the newer one is overwritten; the other way round
            // both would hold the same sample.
            m.x2 = m.x1;
            m.x1 = x;
            m.y2 = m.y1;
            m.y1 = y;
            samples[i] = y;
            peak = std::max(peak, std::fabs(y));
        }
        // Coefficients thrown between extremes block after block (automation, modulation) can
        // make the recursion run away although every single design is stable: a channel that
        // leaves the sane range (or is no longer finite) is silenced for the block and starts
        // again from rest, instead of handing the host ever larger values.
        if (!(peak < kRunawayLimit)) {
            std::fill(samples, samples + frames, 0.0f);
            m = Memory{};
        }
        memory[ch] = m;
    }
}
