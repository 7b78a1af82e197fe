// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/sample_voice_filter.h"

#include "dsp/core/float4.h"
#include "dsp/voice/block_recursion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr float kReferenceRate = 44100.0f;
// Keep the recursions out of denormal numbers: on the input and on the cut-off coefficient.
constexpr double kInputOffset = 1e-24;
constexpr float kCoefficientOffset = 1e-12f;
// Damping at zero resonance, and how far resonance lowers it (more at high cut-offs).
constexpr float kBaseDamping = 1.05f;
constexpr float kResonanceAtTop = 0.2f;
constexpr float kResonanceAtBottom = 0.8f;
// The second stage of the four-pole low-pass is damped a little more than the others.
constexpr float kLowPassSecondDamping = 1.05f;
constexpr float kSecondDamping = 1.0f;
constexpr float kDriveThreshold = 0.01f;
// Runs shorter than this stay per sample: preparing the four-sample steps costs about as much.
constexpr int kMinBlockRun = 16;
// Below this cut-off coefficient a low-pass moves so slowly that the per-sample rounding of its
// recursion is itself near the output tolerance: such runs stay per sample, as they were.
constexpr float kMinBlockCutoff = 0.05f;

using State = CSampleVoiceFilter::ChannelState;
using Coefficients = CSampleVoiceFilter::Coefficients;

template <bool Driven> struct Drive {
    float e, g;
    // The integrator increments scale with the level of what drives them.
    float operator()(float v) const {
        if constexpr (Driven) {
            return std::fabs(v) * e + g;
        } else {
            (void)v;
            return 1.0f;
        }
    }
};

// One channel's running values, kept in registers while a block runs.
struct Lane {
    float s0, s1, s2, s3, s4, s5, F, Q;

    explicit Lane(const State& st)
        : s0(st.s[0]), s1(st.s[1]), s2(st.s[2]), s3(st.s[3]), s4(st.s[4]), s5(st.s[5]), F(st.F), Q(st.Q) {}
    void store(State& st) const {
        st.s[0] = s0;
        st.s[1] = s1;
        st.s[2] = s2;
        st.s[3] = s3;
        st.s[4] = s4;
        st.s[5] = s5;
        st.F = F;
        st.Q = Q;
    }

    // One sample through the filter, then the coefficient glides (left out once they are at
    // rest, where they would leave the coefficients as they are).
    template <int Type, bool Driven, bool Glide = true> inline float step(float in, const Coefficients& k) {
        constexpr int kPoles = Type % 3;    // 0 one-pole, 1 two-pole, 2 four-pole
        constexpr int kResponse = Type / 3; // 0 low, 1 high, 2 band, 3 notch
        const Drive<Driven> D{k.e, k.g};
        const float xp = static_cast<float>(static_cast<double>(in) + kInputOffset);
        float out;
        if constexpr (kPoles == 0) {
            if constexpr (kResponse == 0 || kResponse == 1) {
                const float u = xp - s0;
                s0 += F * u * D(u);
                out = kResponse == 0 ? s0 : xp - s0;
            } else if constexpr (kResponse == 2 || Driven) {
                const float u = xp - s0;
                s0 += F * u * D(u);
                const float v = u - s1;
                s1 += F * v * D(v);
                out = kResponse == 2 ? 2.0f * s1 : xp - s1;
            } else {
                s0 += F * (xp - s0);
                s1 += F * (xp - s0 - s1);
                out = xp - s1;
            }
        } else {
            // s0 low, s1 high, s2 band (with the sign of the negated band-pass)
            s2 -= F * s1;
            const float drive = D(s2);
            s0 -= drive * F * s2;
            s1 = static_cast<float>(static_cast<double>(xp) - s0 + static_cast<double>(Q) * s2);
            if constexpr (kPoles == 1) {
                constexpr int kOut = kResponse;
                if constexpr (kOut == 0) {
                    out = s0;
                } else if constexpr (kOut == 1) {
                    out = s1;
                } else if constexpr (kOut == 2) {
                    out = s2;
                } else {
                    // Low plus high: the band is stored negated, so x' - s2 would add the band
                    // and peak at the centre instead of cutting it.
                    out = s0 + s1;
                }
            } else {
                float y;
                float K = kSecondDamping;
                if constexpr (kResponse == 0) {
                    y = s0;
                    K = kLowPassSecondDamping;
                } else if constexpr (kResponse == 1) {
                    y = static_cast<float>(static_cast<double>(s1) + kInputOffset);
                } else if constexpr (kResponse == 2) {
                    y = s2;
                } else {
                    y = s0 + s1;
                }
                s5 -= F * s4;
                s3 -= drive * F * s5;
                s4 = y - s3 + K * s5;
                if constexpr (kResponse == 0) {
                    out = s3;
                } else if constexpr (kResponse == 1) {
                    out = s4;
                } else if constexpr (kResponse == 2) {
                    out = s5;
                } else {
                    out = s3 + s4;
                }
            }
        }
        if constexpr (Glide) {
            F += (k.b - F) * k.c;
            if constexpr (kPoles != 0) {
                Q += (k.d - Q) * k.c;
            }
        }
        return out;
    }

    // Whether one more step leaves the coefficients where they are: from then on they stay, and
    // the recursion is linear and time-invariant while undriven.
    template <int Type> bool coefficientsAtRest(const Coefficients& k) const {
        return F + (k.b - F) * k.c == F && (Type % 3 == 0 || Q + (k.d - Q) * k.c == Q);
    }
};

// The undriven low-pass forms as linear recursions at fixed coefficients. A state-variable
// stage keeps (s0, s1, s2) = (low, high, band): s2' = s2 - F s1, s0' = s0 - F s2',
// s1' = x - s0' + q s2'; the one-pole keeps s0' = s0 + F (x - s0). Only the low-pass forms run
// four samples at a time: their output is the largest state, while high-pass, band-pass and
// notch outputs are small differences of large states that need the per-sample rounding.
DSP::LinearRecursion stateVariableLowPass(double F, double q) {
    return {{{1.0, F * F, -F}, {-1.0, -F * F - q * F, F + q}, {0.0, -F, 1.0}}, {0.0, 1.0, 0.0}};
}

DSP::LinearRecursion onePoleLowPass(double F) {
    return {{{1.0 - F, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}, {F, 0.0, 0.0}};
}

using Gain = CSampleVoiceFilter::OutputGain;

int runStage(const DSP::CBlockRecursion& recursion, float* sa, float* a, float* sb, float* b, int count, float offset,
             const Gain* gain = nullptr) {
    if (b == nullptr)
        return recursion.run(sa, a, count, offset);
    return gain ? recursion.runPair(sa, a, sb, b, count, offset, gain->values, gain->left, gain->right)
                : recursion.runPair(sa, a, sb, b, count, offset);
}

// The rest of a block of an undriven low-pass, the channels at rest at the same coefficients,
// four samples per step; returns the samples done. The four-pole form runs its first stage over
// the run and then the second on its output. Without b, lb is left alone. A gain (pair only)
// is taken on by the last stage.
template <int Type> int runLowPass(Lane& la, Lane& lb, float* a, float* b, int count, const Gain* gain) {
    constexpr int kPoles = Type % 3;
    DSP::CBlockRecursion recursion;
    const float input = static_cast<float>(kInputOffset);
    if constexpr (kPoles == 0) {
        recursion.prepare(onePoleLowPass(la.F));
        float sa[3] = {la.s0, la.s1, la.s2}, sb[3] = {lb.s0, lb.s1, lb.s2};
        const int done = runStage(recursion, sa, a, sb, b, count, input, gain);
        la.s0 = sa[0], lb.s0 = sb[0];
        return done;
    } else {
        recursion.prepare(stateVariableLowPass(la.F, la.Q));
        float sa[3] = {la.s0, la.s1, la.s2}, sb[3] = {lb.s0, lb.s1, lb.s2};
        const int done = runStage(recursion, sa, a, sb, b, count, input, kPoles == 1 ? gain : nullptr);
        la.s0 = sa[0], la.s1 = sa[1], la.s2 = sa[2], lb.s0 = sb[0], lb.s1 = sb[1], lb.s2 = sb[2];
        if constexpr (kPoles == 2) {
            recursion.prepare(stateVariableLowPass(la.F, kLowPassSecondDamping));
            float ta[3] = {la.s3, la.s4, la.s5}, tb[3] = {lb.s3, lb.s4, lb.s5};
            runStage(recursion, ta, a, tb, b, done, 0.0f, gain);
            la.s3 = ta[0], la.s4 = ta[1], la.s5 = ta[2], lb.s3 = tb[0], lb.s4 = tb[1], lb.s5 = tb[2];
        }
        return done;
    }
}

// The output gain as the samples leave a kernel: sample i of channel c is multiplied by
// values[i] * (c == 0 ? left : right), as a separate pass would multiply it.
struct TakenGain {
    const float* values;
    float left, right;

    float operator()(float out, int i, float side) const { return values ? out * (values[i] * side) : out; }
};

TakenGain taken(const Gain* gain) {
    return gain ? TakenGain{gain->values, gain->left, gain->right} : TakenGain{nullptr, 0.0f, 0.0f};
}

// The coefficients glide towards their targets per sample until they are at rest; from then
// on an undriven low-pass is a fixed linear recursion, run four samples per step over the rest
// of a block long enough to pay for preparing them.
template <int Type, bool Driven>
void runFilter(State& st, float* x, int count, const Coefficients& coefficients, const Gain* gain) {
    const Coefficients k = coefficients; // a copy the stores to x cannot change
    const TakenGain g = taken(gain);
    Lane lane(st);
    int i = 0;
    for (; i < count && !lane.coefficientsAtRest<Type>(k); ++i)
        x[i] = g(lane.step<Type, Driven>(x[i], k), i, g.left);
    if constexpr (!Driven && Type / 3 == 0) {
        if (count - i >= kMinBlockRun && lane.F >= kMinBlockCutoff) {
            Lane unused = lane;
            const int done = runLowPass<Type>(lane, unused, x + i, nullptr, count - i, nullptr);
            if (gain)
                DSP::multiplyByScaled(x + i, gain->values + i, gain->left, done);
            i += done;
        }
    }
    for (; i < count; ++i)
        x[i] = g(lane.step<Type, Driven, false>(x[i], k), i, g.left);
    lane.store(st);
}

// Both channels in one loop: their recursions are independent, so the processor runs them side
// by side instead of waiting out one long chain after the other. Their coefficients are the
// same, and so at rest together.
template <int Type, bool Driven>
void runFilterPair(State& first, State& second, float* a, float* b, int count, const Coefficients& coefficients,
                   const Gain* gain) {
    const Coefficients k = coefficients;
    const TakenGain g = taken(gain);
    Lane la(first), lb(second);
    int i = 0;
    for (; i < count && !(la.coefficientsAtRest<Type>(k) && lb.coefficientsAtRest<Type>(k)); ++i) {
        a[i] = g(la.step<Type, Driven>(a[i], k), i, g.left);
        b[i] = g(lb.step<Type, Driven>(b[i], k), i, g.right);
    }
    if constexpr (!Driven && Type / 3 == 0) {
        if (count - i >= kMinBlockRun && la.F >= kMinBlockCutoff && la.F == lb.F && la.Q == lb.Q) {
            Gain rest;
            if (gain)
                rest = {gain->values + i, gain->left, gain->right};
            i += runLowPass<Type>(la, lb, a + i, b + i, count - i, gain ? &rest : nullptr);
        }
    }
    for (; i < count; ++i) {
        a[i] = g(la.step<Type, Driven, false>(a[i], k), i, g.left);
        b[i] = g(lb.step<Type, Driven, false>(b[i], k), i, g.right);
    }
    la.store(first);
    lb.store(second);
}

using Kernel = void (*)(State&, float*, int, const Coefficients&, const Gain*);
using PairKernel = void (*)(State&, State&, float*, float*, int, const Coefficients&, const Gain*);

template <std::size_t... I>
constexpr std::array<std::array<Kernel, 2>, sizeof...(I)> makeKernels(std::index_sequence<I...>) {
    return {{{&runFilter<static_cast<int>(I), false>, &runFilter<static_cast<int>(I), true>}...}};
}

template <std::size_t... I>
constexpr std::array<std::array<PairKernel, 2>, sizeof...(I)> makePairKernels(std::index_sequence<I...>) {
    return {{{&runFilterPair<static_cast<int>(I), false>, &runFilterPair<static_cast<int>(I), true>}...}};
}

// One linear and one driven loop per type, chosen once per channel and block.
constexpr auto kKernels = makeKernels(std::make_index_sequence<CSampleVoiceFilter::kTypeCount>{});
constexpr auto kPairKernels = makePairKernels(std::make_index_sequence<CSampleVoiceFilter::kTypeCount>{});

} // namespace

CSampleVoiceFilter::CSampleVoiceFilter() {
    clearUnits();
}

void CSampleVoiceFilter::clearUnits() {
    std::memset(m_units, 0, sizeof(m_units));
}

void CSampleVoiceFilter::reset() {
    clearUnits();
}

void CSampleVoiceFilter::setSampleRate(float rate) {
    if (!(rate > 0.0f)) {
        return; // the factor divides by the rate
    }
    m_sampleRateFactor = kReferenceRate / rate;
    clearUnits();
    m_distortion.setSampleRate(rate);
}

void CSampleVoiceFilter::setParameter(int which, float value) {
    switch (which) {
    case kCutoff:
        m_cutoff = value;
        break;
    case kResonance:
        m_resonance = value;
        break;
    case kDrive:
        m_drive = value;
        break;
    default:
        break;
    }
}

void CSampleVoiceFilter::addModulation(int unit, float cutoff, float resonance, float drive) {
    if (unit < 0 || unit >= kUnitCount) {
        return;
    }
    Unit& u = m_units[unit];
    u.cutoffModulation += cutoff;
    u.resonanceModulation += resonance;
    u.driveModulation += drive;
}

void CSampleVoiceFilter::applyModulation(int unit) {
    if (unit < 0 || unit >= kUnitCount) {
        return;
    }
    Unit& u = m_units[unit];
    u.cutoffTarget = std::clamp(m_cutoff + u.cutoffModulation, -1.0f, 1.0f);
    u.resonanceTarget = std::clamp(m_resonance + u.resonanceModulation, -1.0f, 1.0f);
    u.driveTarget = std::clamp(m_drive + u.driveModulation, -1.0f, 1.0f);
    u.cutoffModulation = 0.0f;
    u.resonanceModulation = 0.0f;
    u.driveModulation = 0.0f;
}

void CSampleVoiceFilter::process(float* const* channels, int count, int unit, const OutputGain* gain) {
    if (channels == nullptr || count <= 0 || unit < 0 || unit >= kUnitCount || m_type < 0 || m_type >= kTypeCount) {
        return;
    }
    Unit& u = m_units[unit];
    const float w = u.cutoffTarget;
    const float r = u.resonanceTarget;
    const float drive = u.driveTarget;
    Coefficients k;
    // Only the square of the cut-off sets the frequency, so a negative target acts as its mirror.
    k.b = std::clamp(w * w * m_sampleRateFactor, 0.0f, 1.0f) + kCoefficientOffset;
    k.d = kBaseDamping - (kResonanceAtTop * w + kResonanceAtBottom) * r;
    k.e = (1.0f - 2.0f * std::min(k.b, 0.5f)) * drive;
    k.g = 1.0f - k.e;
    k.c = m_smoothing;
    if (u.initialised == 0) {
        for (ChannelState& st : u.channel) {
            st.F = k.b;
            st.Q = k.d;
        }
        u.initialised = 1;
    }
    const int driven = drive > kDriveThreshold ? 1 : 0;
    if (channels[0] != nullptr && channels[1] != nullptr) {
        kPairKernels[m_type][driven](u.channel[0], u.channel[1], channels[0], channels[1], count, k, gain);
        return;
    }
    if (channels[0] != nullptr)
        kKernels[m_type][driven](u.channel[0], channels[0], count, k, gain);
}
