// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
#include "tests/engine/voice/reference_voice/sample_voice_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace VoiceReference {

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

template <int Type, bool Driven> void runFilter(State& st, float* x, int count, const Coefficients& k) {
    constexpr int kPoles = Type % 3;    // 0 one-pole, 1 two-pole, 2 four-pole
    constexpr int kResponse = Type / 3; // 0 low, 1 high, 2 band, 3 notch
    const Drive<Driven> D{k.e, k.g};
    float s0 = st.s[0], s1 = st.s[1], s2 = st.s[2], s3 = st.s[3], s4 = st.s[4], s5 = st.s[5];
    float F = st.F, Q = st.Q;
    for (int i = 0; i < count; ++i) {
        const float xp = static_cast<float>(static_cast<double>(x[i]) + kInputOffset);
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
        x[i] = out;
        F += (k.b - F) * k.c;
        if constexpr (kPoles != 0) {
            Q += (k.d - Q) * k.c;
        }
    }
    st.s[0] = s0;
    st.s[1] = s1;
    st.s[2] = s2;
    st.s[3] = s3;
    st.s[4] = s4;
    st.s[5] = s5;
    st.F = F;
    st.Q = Q;
}

using Kernel = void (*)(State&, float*, int, const Coefficients&);

template <std::size_t... I>
constexpr std::array<std::array<Kernel, 2>, sizeof...(I)> makeKernels(std::index_sequence<I...>) {
    return {{{&runFilter<static_cast<int>(I), false>, &runFilter<static_cast<int>(I), true>}...}};
}

// One linear and one driven loop per type, chosen once per channel and block.
constexpr auto kKernels = makeKernels(std::make_index_sequence<CSampleVoiceFilter::kTypeCount>{});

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

void CSampleVoiceFilter::process(float* const* channels, int count, int unit) {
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
    const Kernel kernel = kKernels[m_type][drive > kDriveThreshold ? 1 : 0];
    for (int ch = 0; ch < kChannelCount && channels[ch] != nullptr; ++ch) {
        kernel(u.channel[ch], channels[ch], count, k);
    }
}

} // namespace VoiceReference
