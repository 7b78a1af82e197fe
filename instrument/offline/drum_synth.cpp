// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/drum_synth.h"

#include "dsp/filters/rbj_biquad.h"
#include "instrument/sampler/host_limits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A short rise keeps the start free of a click without softening the hit.
constexpr double kAttackMs = 0.5;
// The last milliseconds fade out, so every sound ends in silence whatever its decay.
constexpr double kEndFadeMs = 5.0;
constexpr int32_t kMaxFilterStages = 4;

// clang-format off
constexpr std::array<DrumRecipe, kDemoDrumCount> kRecipes = {{
    // name, length ms, peak; body level, saw, start Hz, end Hz, pitch decay ms, body decay ms; noise level,
    // filter, Hz, Q, stages, bursts, burst spacing ms, burst decay ms, noise decay ms, seed
    {"Demo Kick.wav",       450.0f, 0.65f, 1.00f, false, 150.0f, 48.0f,  30.0f, 85.0f,  0.12f, CRbjBiquad::kHighPass,     2000.0f,  0.7f, 1, 1, 0.0f, 0.0f, 4.0f,   0x6b69636bu},
    {"Demo Snare.wav",      350.0f, 0.50f, 0.45f, false, 190.0f, 170.0f, 20.0f, 55.0f,  0.80f, CRbjBiquad::kHighPass,     1200.0f,  0.7f, 1, 1, 0.0f, 0.0f, 70.0f,  0x736e7265u},
    {"Demo Closed Hat.wav", 150.0f, 0.28f, 0.00f, false, 0.0f,   0.0f,   1.0f,  1.0f,   1.00f, CRbjBiquad::kHighPass,     7500.0f,  0.7f, 2, 1, 0.0f, 0.0f, 28.0f,  0x63686174u},
    {"Demo Open Hat.wav",   550.0f, 0.25f, 0.00f, false, 0.0f,   0.0f,   1.0f,  1.0f,   1.00f, CRbjBiquad::kHighPass,     6500.0f,  0.7f, 2, 1, 0.0f, 0.0f, 110.0f, 0x6f686174u},
    {"Demo Clap.wav",       330.0f, 0.40f, 0.00f, false, 0.0f,   0.0f,   1.0f,  1.0f,   1.00f, CRbjBiquad::kBandPassPeak, 1200.0f,  1.5f, 1, 4, 9.0f, 3.0f, 60.0f,  0x636c6170u},
    {"Demo Tom.wav",        500.0f, 0.55f, 0.90f, true,  150.0f, 105.0f, 70.0f, 100.0f, 0.20f, CRbjBiquad::kLowPass,      16000.0f, 0.7f, 1, 1, 0.0f, 0.0f, 100.0f, 0x746f6d21u},
}};
// clang-format on

// xorshift32: small, fast and the same everywhere; never seeded with 0.
class CNoise {
public:
    explicit CNoise(uint32_t seed) : m_state(seed != 0 ? seed : 1u) {}
    float next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(static_cast<double>(m_state) / 2147483647.5 - 1.0);
    }

private:
    uint32_t m_state;
};

double decay(double t, double ms) {
    return ms > 0.0 ? std::exp(-t / (ms * 0.001)) : 0.0;
}

// The noise envelope at t: the sum of the bursts started by then.
double noiseEnvelope(const DrumRecipe& r, double t) {
    double sum = 0.0;
    for (int32_t b = 0; b < r.bursts; ++b) {
        const double start = b * r.burstSpacingMs * 0.001;
        if (t < start) {
            break;
        }
        sum += decay(t - start, b + 1 < r.bursts ? r.burstDecayMs : r.noiseDecayMs);
    }
    return sum;
}

} // namespace

const DrumRecipe& drumRecipe(DemoDrum drum) {
    const auto index = std::clamp(static_cast<int32_t>(drum), 0, kDemoDrumCount - 1);
    return kRecipes[static_cast<size_t>(index)];
}

std::vector<float> synthesiseDrum(DemoDrum drum, float sampleRate) {
    const DrumRecipe& r = drumRecipe(drum);
    const double rate =
        std::clamp(static_cast<double>(sampleRate), HostLimits::kMinSampleRate, HostLimits::kMaxSampleRate);
    const auto frames = static_cast<size_t>(std::llround(r.lengthMs * 0.001 * rate));
    std::vector<float> out(frames, 0.0f);

    std::array<CRbjBiquad, kMaxFilterStages> filters;
    const int32_t stages = std::clamp(r.filterStages, 0, kMaxFilterStages);
    for (int32_t s = 0; s < stages; ++s) {
        filters[static_cast<size_t>(s)].setSampleRate(static_cast<int32_t>(rate));
        filters[static_cast<size_t>(s)].design(r.filterType, r.filterHz, r.filterQ, 0.0f, 0);
    }
    CNoise noise(r.seed);
    double phase = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = r.endHz + (r.startHz - r.endHz) * decay(t, r.pitchDecayMs);
        phase += hz / rate;
        phase -= std::floor(phase);
        const double wave = r.sawBody ? 2.0 * phase - 1.0 : std::sin(2.0 * kPi * phase);
        const double body = r.bodyLevel * wave * decay(t, r.bodyDecayMs);

        float n = noise.next();
        for (int32_t s = 0; s < stages; ++s) {
            n = filters[static_cast<size_t>(s)].filterSample(0, n, 0.0);
        }
        const double value = body + r.noiseLevel * n * noiseEnvelope(r, t);
        const double rise = std::min(1.0, t / (kAttackMs * 0.001));
        const double fall = std::min(1.0, (static_cast<double>(frames - i) / rate) / (kEndFadeMs * 0.001));
        out[i] = static_cast<float>(value * rise * fall);
        peak = std::max(peak, std::fabs(out[i]));
    }
    if (peak > 0.0f) {
        const float gain = r.peak / peak;
        for (float& v : out) {
            v *= gain;
        }
    }
    return out;
}
