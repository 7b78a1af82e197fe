// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/reverb_32.h"

#include "dsp/filters/biquad_32.h"
#include "dsp/resample/sample_rate_convert_32.h"
#include "dsp/reverb/allpass_32.h"
#include "dsp/reverb/comb_32.h"
#include "dsp/reverb/delay_32.h"
#include "dsp/reverb/pattern_32.h"
#include "dsp/reverb/reverb_constants.h"
#include "dsp/reverb/stereo_mod_delay_32.h"

#include "platform/ipp/ipp_vector.h"
#include <algorithm>
#include <cmath>

namespace {

// Coefficients of one room type, selected by m_roomType. groupRoom turns most of them into lengths
// and counts; groupCombLengths and groupDecay read the spacing base and the input level directly.
struct RoomRow {
    float combBaseScale, combBaseOffset;   // comb base = scale * size + offset (ms)
    float combRatioScale, combRatioOffset; // comb ratio = scale * size + offset
    float combPairsDensity;                // comb pairs = int(6 size) + int(this * density) + 4
    float spacingBase;                     // base of the geometric length spacing
    float shortCombAmount;
    float allpassBaseScale, allpassBaseOffset; // all-pass base = scale * size + offset (ms)
    float allpassPairsDensity;                 // all-pass pairs = int(this * density^2)
    float inputModLevel;                       // input modulated delay level
};

constexpr RoomRow kRooms[3] = {
    {25.0f, 16.8f, 2.0f, 1.5f, 6.0f, 2.6f, 0.0f, 1.8f, 1.1f, 2.0f, 0.5f},
    {22.7f, 7.937f, 2.32f, 1.68f, 6.0f, 1.6f, 0.4f, 1.834f, 1.134f, 2.0f, 1.0f},
    {20.0f, 15.0f, 7.5f, 1.5f, 10.0f, 2.5f, 0.6f, 3.04f, 2.0f, 2.0f, 0.9f},
};

// What a room change sets: build-up, width and diffuser length (ms).
struct RoomDefaults {
    // setRoomType applies these on a real change of type, replacing the build-up, width and
    // diffuser length set before.
    float buildUp, width, diffuserMs;
};
constexpr RoomDefaults kRoomDefaults[3] = {{0.0f, 0.55f, 200.0f}, {0.15f, 0.8f, 400.0f}, {0.3f, 1.0f, 600.0f}};

// The longest pre-delay, 1000 ms at 44,100 Hz, needs 44,100 samples and fits.
constexpr int kPreDelayCapacity = 50000;
// The largest nominal comb range, the third room at size 0.99, ends near 34.8 ms * 8.925 = 311 ms,
// or about 13,700 samples.
constexpr int kCombCapacity = 15000;
constexpr float kMinDecay = 0.01f;
constexpr float kMaxDecay = 45.0f;
constexpr float kMaxSize = 0.99f;
constexpr float kMaxPreDelayMs = 1000.0f;
constexpr float kMinDiffuserMs = 50.0f;
constexpr float kMaxDiffuserMs = 750.0f;
constexpr float kDampingOffAbove = 15999.0f;
constexpr float kDampingOffFrequency = 16000.0f;
// The share of the remaining distance covered per sample; the wet and dry gains settle with a time
// constant of about 1000 samples, or 23 ms at 44.1 kHz.
constexpr float kLevelGlide = 0.001f;
constexpr float kFilterDamping = 2.5f;
constexpr float kRingSeconds = 0.6f;
constexpr double kPiDouble = 3.14159265358979323846;
// setModulation maps 0 to 0.1 and 1 to 1.0, so the setter cannot switch modulation off.
constexpr float kModulationFloor = 0.1f;
constexpr float kModulationSpan = 0.9f;

// The private generator of the line-length jitter.
class Lcg {
public:
    // The length groups start from a fixed seed, so the same settings reproduce the same lengths.
    explicit Lcg(unsigned seed) : m_state(seed) {}
    int draw() {
        // The unsigned state wraps on overflow, which the generator relies on. The draw uses bits
        // 16 to 30 and lies between 0 and 32767.
        m_state = m_state * Reverb::kLcgMultiplier + Reverb::kLcgIncrement;
        return static_cast<int>((m_state >> 16) & 32767u);
    }

private:
    unsigned m_state;
};

float* allocate(int n) {
    float* p = ipp::malloc32f(n);
    ipp::zero(p, n);
    return p;
}

} // namespace

// The audio buffers are still null afterwards and m_maxBlock is 0, so process returns at once
// until setMaxBlockSize has succeeded. The initial room type 1 and rate mode -1 differ from the
// values set at the end, so neither of those last two setters returns early.
CReverb_32::CReverb_32()
    : m_dryCopy{}, m_work{}, m_accumulator{}, m_early{}, m_ring{}, m_ringWrite(0), m_ringLength(0), m_workLength(0),
      m_combPairs(20), m_combBase(22.67f), m_combRatio(2.0f), m_allpassPairs(10), m_allpassBase(2.267f),
      m_allpassSpread(1.2f), m_decayNorm(0.8), m_combDamping(0.6f), m_diffuserDamping(0.5f), m_shortCombAmount(0.0f),
      m_decayTime(2.0f), m_diffusion(0.3f), m_density(1.0f), m_stereoMix(0.8f), m_stereoSplit(1.0f), m_width(0.8f),
      m_modulation(0.0f), m_size(0.3f), m_preDelay(0.0f), m_tailAmount(0.0f), m_diffuserLength(0.0f), m_roomType(1),
      m_rateMode(-1), m_spread(0.0f), m_buildUp(0.0f), m_dampingFrequency(10000.0f), m_maxBlock(0),
      m_internalRate(44100.0f), m_hostRate(44100.0f), m_thirdPairs(0), m_twoThirdPairs(0), m_wetTarget(1.0f),
      m_wetCurrent(1.0f), m_earlyGain(0.0f), m_dryTarget(0.0f), m_dryCurrent(0.0f), m_feedLevel(1.0f), m_lateGain(1.0f),
      m_lowCutFrequency(20.0f), m_highCutFrequency(10000.0f), m_lowCutOn(0), m_highCutOn(0),
      m_valid(0), m_emphasis{0.0f, 0.0f} {
    for (auto& d : m_preDelayLine)
        d = new CDelay_32(kPreDelayCapacity);
    for (auto& c : m_combs)
        c = new CComb_32(kCombCapacity);
    for (auto& a : m_allpasses)
        a = new CAllpass_32();
    m_pattern = new CPattern_32();
    m_inputModDelay = new CStereoModDelay_32();
    m_earlyModDelay = new CStereoModDelay_32();
    for (int c = 0; c < 2; ++c) {
        m_highCut[c] = new CBiQuad_32();
        m_lowCut[c] = new CBiQuad_32();
        m_convertIn[c] = new CSampleRateConvert_32();
        m_convertOut[c] = new CSampleRateConvert_32();
    }
    m_valid = 1;

    // The construction order below sets the engine's initial sound; it is part of its character.
    runGroups({0, 3, 4});
    m_density = 1.0f;
    runGroups({0, 1, 2, 3, 4});
    m_pattern->enableAllStages(1.0f);
    m_pattern->setDirectLevel(0.0f);
    m_spread = 0.0f;
    runGroup(3);
    m_buildUp = 0.0f;
    m_pattern->setSlope(0.07f);
    for (auto* d : m_preDelayLine)
        d->setLength(0);
    m_inputModDelay->clear();
    m_modulation = 0.19f;
    runGroup(7);
    setWidth(0.8f);
    setWidth(0.0f);
    // This is the square root of 0.5, the value setSize(0.5) would store.
    m_size = 0.7071068f;
    m_pattern->setSize(m_size);
    runGroups({0, 1, 2, 3, 4, 7});
    m_tailAmount = 0.0f;
    m_diffuserLength = 400.0f;
    m_earlyModDelay->setFeedbackDelays(360.0f, 440.0f);
    runGroup(2);
    m_dampingFrequency = 10000.0f;
    // 13,800 is 1.38 times the damping frequency above, the same ratio setDamping uses.
    setDampingCoefficients(std::min(0.49f * 44100.0f, 13800.0f));
    runGroup(2);
    m_decayTime = 1.8f;
    m_pattern->setDecay(m_decayTime);
    runGroup(2);
    setRoomType(0);
    setInternalRate(1);
}

CReverb_32::~CReverb_32() {
    freeBuffers();
    for (auto* d : m_preDelayLine)
        delete d;
    for (auto* c : m_combs)
        delete c;
    for (auto* a : m_allpasses)
        delete a;
    delete m_pattern;
    delete m_inputModDelay;
    delete m_earlyModDelay;
    for (int c = 0; c < 2; ++c) {
        delete m_highCut[c];
        delete m_lowCut[c];
        delete m_convertIn[c];
        delete m_convertOut[c];
    }
}

// Nulling the pointers allows a second call from the destructor or a resize without a double free,
// and makes ringWritePosition return null while there is no ring.
void CReverb_32::freeBuffers() {
    for (int c = 0; c < 2; ++c) {
        for (float** b : {&m_dryCopy[c], &m_work[c], &m_accumulator[c], &m_early[c], &m_ring[c]}) {
            ipp::free(*b);
            *b = nullptr;
        }
    }
}

const float* CReverb_32::ringWritePosition(int side) const {
    return m_ring[side] != nullptr ? m_ring[side] + m_ringWrite : nullptr;
}

// ---- recomputation groups ----

void CReverb_32::runGroup(int group) {
    // Group 0 derives the counts and base lengths that groups 1 to 4 read, so it must come first
    // when size, density or room type changes. The levels are refreshed after each group because
    // they draw on results of several of them.
    switch (group) {
    case 0:
        groupRoom();
        break;
    case 1:
        groupCombLengths();
        break;
    case 2:
        groupDecay();
        break;
    case 3:
        groupCombInputs();
        break;
    case 4:
        groupAllpassLengths();
        break;
    case 5:
        groupAllpassCoefficients();
        break;
    case 6:
        groupFilters();
        break;
    case 7:
        groupModulation();
        break;
    default:
        break;
    }
    gainTail();
}

void CReverb_32::runGroups(std::initializer_list<int> groups) {
    for (int g : groups)
        runGroup(g);
}

// At size 0.7071 and density 1 the first room gives 4 + 6 + 4 = 14 comb pairs, 2 all-pass pairs, a
// comb base of 34.5 ms and a ratio of 2.91. The counts are capped at half the arrays, since each
// pair takes one unit per channel.
void CReverb_32::groupRoom() {
    const RoomRow& r = kRooms[m_roomType];
    m_combPairs = static_cast<int>(6.0f * m_size) + static_cast<int>(r.combPairsDensity * m_density) + 4;
    m_combPairs = std::min(m_combPairs, kCombCount / 2);
    m_allpassPairs = std::min(static_cast<int>(r.allpassPairsDensity * m_density * m_density), kAllpassCount / 2);
    m_combBase = r.combBaseScale * m_size + r.combBaseOffset;
    m_combRatio = r.combRatioScale * m_size + r.combRatioOffset;
    m_allpassBase = r.allpassBaseScale * m_size + r.allpassBaseOffset;
    m_shortCombAmount = r.shortCombAmount;
    m_earlyGain = (1.0f - m_diffusion) * 0.6f;
}

// Spreads 2n lengths geometrically from A up to just below B. With 14 pairs and a ratio of 2.91 at
// density 1, each nominal length is about 3.9 percent above the one before. A lower density raises
// A and so narrows the range.
void CReverb_32::groupCombLengths() {
    const int n = m_combPairs;
    const float A = (m_combRatio * 0.3f * (1.0f - m_density) + 1.0f) * m_combBase;
    const float B = m_combBase * m_combRatio;
    const float r = kRooms[m_roomType].spacingBase;
    // d is the logarithm of B / A to base r, divided by 2n. The power below therefore equals A *
    // (B / A)^(j / 2n), and r cancels apart from rounding.
    const float d = -(std::log(A) - std::log(B)) / (2.0f * static_cast<float>(n) * std::log(r));
    const float s = std::log(A) / std::log(r);

    int length[kCombCount] = {};
    Lcg lcg(Reverb::kLcgSeed);
    float previous = A;
    // From this index on, both channels of a pair share one length.
    const int splitLimit = 2 * static_cast<int>(static_cast<float>(n) * m_stereoSplit) - 1;
    for (int j = 0; j < 2 * n; ++j) {
        const float L = std::pow(r, static_cast<float>(j) * d + s);
        const float u = static_cast<float>(lcg.draw());
        // The jitter is scaled by the distance to the previous jittered length: a draw of 0 lands
        // on that length, and a draw at half the range leaves L unchanged. The first length stays
        // at A apart from rounding, because previous starts there.
        const float J = L + (u / Reverb::kLcgRange - 0.5f) * 2.0f * (L - previous);
        previous = J;
        length[j] = static_cast<int>(0.001f * m_internalRate * J);
        if (j > splitLimit && j + 1 < 2 * n) {
            length[j + 1] = length[j];
            ++j;
        }
    }

    // Each third of the pairs spans the whole range of lengths.
    const int t = n / 3;
    m_thirdPairs = t;
    m_twoThirdPairs = 2 * t;
    for (int k = 0; k < n; ++k) {
        int left, right;
        if (k < t) {
            left = 6 * k;
            right = 6 * k + 1;
        } else if (k < 2 * t) {
            const int q = k - t;
            left = 6 * q + 3;
            right = 6 * q + 2;
        } else if (k < 3 * t) {
            const int q = k - 2 * t;
            left = 6 * q + 4;
            right = 6 * q + 5;
        } else {
            left = 2 * k + 1;
            right = 2 * k;
        }
        m_combs[2 * k]->setLength(length[left]);
        m_combs[2 * k + 1]->setLength(length[right]);
    }
    // Combs that drop out of use are emptied, so no old sound returns when the count rises again.
    for (int i = 2 * n; i < kCombCount; ++i)
        if (!m_combs[i]->isCleared())
            m_combs[i]->clear();
    // The input delay follows the room size as well: at size 0.7071 the factor is 1.236 and the
    // delays are about 380 and 283.
    const float h = 0.9f * m_size + 0.6f;
    m_inputModDelay->setFeedbackDelays(307.0f * h, 229.0f * h);
}

// Needs m_combBase from group 0 and the damping coefficients. g0 is the gain over one comb base
// time that falls by 60 dB in T seconds, and g is the same decay per sample. At T = 1.8 s and
// 44,100 Hz, g is about 0.999913; tb cancels out of it, so combs of different lengths can share
// one decay time.
void CReverb_32::groupDecay() {
    const double T = m_decayTime;
    const double rate = m_internalRate;
    const double tb = static_cast<double>(m_combBase) * 0.001;
    const double g0 = std::pow(10.0, -3.0 * tb / T);
    const double g = std::pow(g0, 1.0 / (rate * tb));
    for (int i = 0; i < 2 * m_combPairs; ++i)
        m_combs[i]->setDecay(m_combDamping, g);
    // The diffuser after the early reflections decays in a fifth of the decay time, 0.36 s for T =
    // 1.8.
    const double g2 = std::pow(10.0, -3.0 * tb / (0.2 * T));
    m_earlyModDelay->setDamping(m_diffuserDamping, std::pow(g2, 1.0 / (rate * tb)));
    // The mean of the two gains is kept for gainTail, which divides by it.
    m_decayNorm = (g2 + g0) * 0.5;
    // The exponent is positive, so dividing by g1 attenuates. The input delay's decay time is
    // limited to one second, a limit reached from T = 5 s.
    const double g1 = std::pow(10.0, 3.0 * tb / std::min(1.0, 0.2 * T));
    const double level = kRooms[m_roomType].inputModLevel;
    m_inputModDelay->setDamping(m_diffuserDamping, std::pow(level / g1, 1.0 / (rate * tb)));
}

// Sets where in the ring each comb reads, and its level. With m_spread at 0 both logarithms and
// the bias are 0.
void CReverb_32::groupCombInputs() {
    const int n = m_combPairs;
    const float lo = std::log(1.0f - 0.9f * m_spread);
    const float hi = std::log(1.0f + 2.0f * m_spread);
    const int threshold = static_cast<int>(m_size * 10.0f / 44.1f * m_internalRate);
    for (int k = 0; k < n; ++k) {
        const float t = static_cast<float>(k) * 20.0f / 44.1f;
        // Build-up delays later pairs more: at 44,100 Hz the offset is 20,000 * k / n * m_buildUp
        // samples, about 3000 for k = 7 of 14 and a build-up of 0.3. It stays below 20,000 and so
        // inside the ring of 26,460 samples; at 22,050 Hz both halve.
        const int offset = static_cast<int>(m_internalRate * t / static_cast<float>(n) * m_buildUp);
        const float bias = (std::exp(lo + static_cast<float>(k) * (hi - lo) / static_cast<float>(n)) - 0.5f) * m_spread;
        for (int side = 0; side < 2; ++side) {
            CComb_32* c = m_combs[2 * k + side];
            c->setInputOffset(offset, ringWritePosition(side));
            c->setInputBias(bias);
            c->setShortCompensation(m_shortCombAmount, threshold);
        }
    }
}

// Lengths start at the base and grow by step on average, with a random deviation of up to about
// 0.135 ms either way. At a low density there are no pairs, and the guard avoids a division by
// zero.
void CReverb_32::groupAllpassLengths() {
    const int m = m_allpassPairs;
    const float step = m > 0 ? (m_allpassSpread * m_allpassBase - m_allpassBase) / static_cast<float>(m) : 0.0f;
    Lcg lcg(Reverb::kLcgSeed);
    int value[kAllpassCount / 2] = {};
    float t = m_allpassBase;
    for (int j = 0; j < m; ++j) {
        value[j] = static_cast<int>(0.001f * m_internalRate * t);
        t += static_cast<float>(lcg.draw()) / Reverb::kLcgRange * 0.27f + (step - 0.135f);
    }
    // Shuffling breaks up the rising order of the series. The minimum keeps the index valid should
    // the scaled draw reach m.
    for (int j = 0; j < m; ++j) {
        const int other = std::min(static_cast<int>(static_cast<float>(lcg.draw()) / Reverb::kLcgRange * m), m - 1);
        std::swap(value[j], value[other]);
    }
    for (int k = 0; k < m; ++k) {
        m_allpasses[2 * k]->setLength(value[k]);
        int extra = 0;
        // Up to a width of 0.9 both channels get equal lengths; above it the right one is extended
        // by a random amount of up to about 100 samples.
        if (m_width > 0.9f)
            extra = static_cast<int>(static_cast<float>(lcg.draw()) / Reverb::kLcgRange * 100.0f);
        m_allpasses[2 * k + 1]->setLength(value[k] + extra);
    }
    for (int i = 2 * m; i < kAllpassCount; ++i)
        if (!m_allpasses[i]->isCleared())
            m_allpasses[i]->clear();
}

void CReverb_32::groupAllpassCoefficients() {
    for (auto* a : m_allpasses)
        a->setCoefficient(-0.5f);
}

// The limits are applied here and not to the stored frequencies, so the getter returns what was
// asked for. A high cut above 10,584 Hz is held there at 22,050 Hz and is restored at the higher
// rate.
void CReverb_32::groupFilters() {
    const float high = std::min(0.48f * m_internalRate, std::max(200.0f, m_highCutFrequency));
    const float low = std::max(20.0f, std::min(10000.0f, m_lowCutFrequency));
    for (int c = 0; c < 2; ++c) {
        m_highCut[c]->setLowPass(high, kFilterDamping);
        m_lowCut[c]->setHighPass(low, kFilterDamping);
    }
}

// Up to 0.6 the amount controls the depth; beyond it the depth stays at 1.2 and the rate rises, to
// 1.16 at full amount. Both curves meet at 0.6 without a jump.
void CReverb_32::groupModulation() {
    const float M = m_modulation;
    float depth = M <= 0.6f ? 2.0f * M : 1.2f;
    float rate = M <= 0.6f ? 1.0f : 1.0f + 0.4f * (M - 0.6f);
    if (M == 0.0f)
        depth = rate = 0.0f;
    m_inputModDelay->setRates(0.19f * rate, 0.23f * rate);
    m_inputModDelay->setDepths(0.18f * depth, 0.21f * depth);
    m_earlyModDelay->setRates(0.45f * rate, 0.35f * rate);
    m_earlyModDelay->setDepths(0.13f * depth, 0.18f * depth);
}

// Derives the late gain and the comb feed level. The exponential term is about 4 for very short
// decays and vanishes for long ones, so the numerator runs from 5 down to 1; at 1.8 s it is about
// 1.36. The feed falls as combs are added: the divisor is 24 for 14 pairs. m_decayNorm must be
// current, so group 2 has to run after a change of decay or base length.
void CReverb_32::gainTail() {
    const double T = m_decayTime;
    const float numerator = static_cast<float>(1.0 + std::exp(1.38629 - 1.3375 * T));
    m_lateGain = std::sqrt(numerator / static_cast<float>(m_decayNorm));
    m_feedLevel = m_lateGain * (1.0f - 0.2f * m_spread * m_spread) * (1.0f + 1.2f * m_shortCombAmount) *
                  (0.5f + 0.5f * m_size) * (0.3f * m_diffusion + 0.7f) * 3.5f / (10.0f + m_combPairs) *
                  (0.4f + 0.2f * m_buildUp + 0.8f * (0.2f + m_buildUp) * m_tailAmount);
}

// ---- setters ----

void CReverb_32::setDecay(float seconds) {
    // The lower limit keeps the divisions by the decay time in groupDecay finite.
    m_decayTime = std::clamp(seconds, kMinDecay, kMaxDecay);
    m_pattern->setDecay(m_decayTime);
    runGroup(2);
}

void CReverb_32::setDryLevel(float gain) {
    // Just the target changes; processBlock glides towards it, and reset jumps to it.
    m_dryTarget = gain;
}

void CReverb_32::setWetLevel(float gain) {
    m_wetTarget = gain;
}

void CReverb_32::setRoomType(int type) {
    type = std::clamp(type, 0, 2);
    // Choosing the current type again leaves the user's build-up, width and diffuser length alone.
    if (type == m_roomType)
        return;
    m_pattern->setPattern(type);
    m_roomType = type;
    // This runs before group 0, so m_combPairs and m_allpassPairs still count the units that were
    // sounding.
    reset();
    const RoomDefaults& d = kRoomDefaults[type];
    setBuildUp(d.buildUp);
    setWidth(d.width);
    setDiffuserLength(0.0f, d.diffuserMs);
    // The groups come after the defaults because they read the new build-up and width.
    runGroups({0, 1, 2, 3, 4, 5, 6, 7});
}

void CReverb_32::setDampingCoefficients(float hz) {
    // One-pole coefficient whose -3 dB point sits at hz: (2 - k) - sqrt((3 - k)(1 - k)), k = cos w.
    auto coefficient = [&](float f) {
        // At a quarter of the sample rate k is 0 and the coefficient is 2 - sqrt(3), about 0.27;
        // towards 0 Hz it approaches 1.
        const double k = static_cast<float>(std::cos(2.0 * kPiDouble * f / m_internalRate));
        return static_cast<float>((2.0 - k) - std::sqrt((3.0 - k) * (1.0 - k)));
    };
    m_combDamping = coefficient(hz);
    m_diffuserDamping = coefficient(0.8f * hz);
}

void CReverb_32::setDamping(float hz) {
    if (hz > kDampingOffAbove) {
        m_combDamping = 0.0f;
        m_dampingFrequency = kDampingOffFrequency;
    } else {
        m_dampingFrequency = std::max(5.0f, hz);
        // 10,000 Hz becomes 13,800 Hz. At an internal rate of 22,050 Hz the limit of about 10,804
        // Hz applies instead, keeping the angle below pi.
        setDampingCoefficients(std::min(0.49f * m_internalRate, 1.38f * m_dampingFrequency));
    }
    runGroup(2);
}

void CReverb_32::setSize(float x) {
    // Negative input is raised to 0 before the root, which would otherwise yield NaN. An input of
    // 0.5 is stored as 0.7071, so the middle of the control already gives a fairly large room.
    m_size = std::clamp(std::sqrt(std::max(x, 0.0f)), 0.0f, kMaxSize);
    m_pattern->setSize(m_size);
    runGroups({0, 1, 2, 3, 4, 7});
}

void CReverb_32::resetSpread() {
    m_pattern->setDirectLevel(0.0f);
    m_spread = 0.0f;
    runGroup(3);
}

// Updates the pattern's slope at once: 0.07 for no build-up, 0.57 for full. The comb offsets and
// levels take up the value when a group next runs.
void CReverb_32::setBuildUp(float x) {
    m_buildUp = std::clamp(x, 0.0f, 1.0f);
    m_pattern->setSlope(0.5f * m_buildUp + 0.07f);
}

void CReverb_32::resetDiffusion() {
    m_diffusion = 0.3f;
    runGroups({0, 3, 4});
}

void CReverb_32::resetDensity() {
    m_density = 1.0f;
    runGroups({0, 1, 2, 3, 4});
    m_pattern->enableAllStages(1.0f);
}

// The first argument is ignored. The two channels get delays 10 percent either side of the length:
// 400 ms gives 360 and 440.
void CReverb_32::setDiffuserLength(float, float ms) {
    m_diffuserLength = std::clamp(ms, kMinDiffuserMs, kMaxDiffuserMs);
    m_tailAmount = 0.0f;
    m_earlyModDelay->setFeedbackDelays(0.9f * m_diffuserLength, 1.1f * m_diffuserLength);
    runGroup(2);
}

// The delay is remembered in milliseconds, so setInternalRate can convert it to samples again at
// the new rate.
void CReverb_32::setPreDelay(float ms) {
    const float limited = std::clamp(ms, 0.0f, kMaxPreDelayMs);
    for (auto* d : m_preDelayLine)
        d->setLength(static_cast<int>(m_internalRate * limited / 1000.0f));
    m_preDelay = limited;
}

// With little modulation, the lower half of the range widens the level mix while the channels
// share comb lengths, and the upper half lets the lengths diverge: 0.3 gives split 0 and mix 0.77,
// 0.8 gives split 0.6 and mix 1. With more modulation both move together. The mix acts from the
// next block, the split when group 1 next runs.
void CReverb_32::setWidth(float x) {
    m_width = std::clamp(x, 0.0f, 1.0f);
    if (m_modulation > 0.2f) {
        m_stereoSplit = m_width;
        m_stereoMix = std::sqrt(m_width);
    } else if (m_width < 0.5f) {
        m_stereoSplit = 0.0f;
        m_stereoMix = std::sqrt(2.0f * m_width);
    } else {
        m_stereoMix = 1.0f;
        m_stereoSplit = 2.0f * m_width - 1.0f;
    }
    m_pattern->setWidth(m_width);
}

void CReverb_32::setModulation(float x) {
    const float M = kModulationFloor + kModulationSpan * std::clamp(x, 0.0f, 1.0f);
    // processBlock bypasses this delay while the modulation is 0, so its contents are stale and
    // must go before it runs again.
    if (m_modulation == 0.0f)
        m_inputModDelay->clear();
    m_modulation = M;
    runGroup(7);
    // The new amount may have crossed 0.2, where setWidth changes its mapping.
    setWidth(m_width);
}

void CReverb_32::setFilterFrequencies(float lowCutHz, float highCutHz) {
    m_lowCutFrequency = lowCutHz;
    m_highCutFrequency = highCutHz;
    runGroup(6);
}

void CReverb_32::getFilterFrequencies(float* lowCutHz, float* highCutHz) {
    if (lowCutHz == nullptr || highCutHz == nullptr)
        return;
    *lowCutHz = m_lowCutFrequency;
    *highCutHz = m_highCutFrequency;
}

void CReverb_32::setFilterEnables(bool lowCutOn, bool highCutOn) {
    m_lowCutOn = lowCutOn;
    m_highCutOn = highCutOn;
}

void CReverb_32::getFilterEnables(bool* lowCutOn, bool* highCutOn) {
    if (lowCutOn == nullptr || highCutOn == nullptr)
        return;
    *lowCutOn = m_lowCutOn != 0;
    *highCutOn = m_highCutOn != 0;
}

// Everything held in samples depends on this rate, so delays, groups and buffers are all redone.
// The maximum block is 0 meanwhile, which makes process return at once, and the remembered size is
// restored through setMaxBlockSize. Mode 0 selects 22,050 Hz and other modes 44,100 Hz.
void CReverb_32::setInternalRate(int mode) {
    if (mode == m_rateMode)
        return;
    const int remembered = m_maxBlock;
    m_maxBlock = 0;
    m_rateMode = mode;
    m_internalRate = mode == 0 ? 22050.0f : 44100.0f;
    m_pattern->setSampleRate(m_internalRate);
    for (int c = 0; c < 2; ++c) {
        m_highCut[c]->setSampleRate(m_internalRate);
        m_lowCut[c]->setSampleRate(m_internalRate);
    }
    m_inputModDelay->setSampleRate(m_internalRate);
    m_earlyModDelay->setSampleRate(m_internalRate);
    setPreDelay(m_preDelay);
    for (int c = 0; c < 2; ++c) {
        m_convertIn[c]->setOutputRate(m_internalRate);
        m_convertOut[c]->setInputRate(m_internalRate);
    }
    runGroups({0, 1, 2, 3, 4, 5, 6, 7});
    setMaxBlockSize(remembered);
    reset();
}

void CReverb_32::setSampleRate(float hostRate) {
    m_hostRate = hostRate;
    for (int c = 0; c < 2; ++c) {
        m_convertIn[c]->setInputRate(hostRate);
        m_convertOut[c]->setOutputRate(hostRate);
    }
    // The size is passed by value, so it survives the callee setting m_maxBlock to 0 first.
    setMaxBlockSize(m_maxBlock);
    reset();
    for (int c = 0; c < 2; ++c) {
        m_convertIn[c]->activate();
        m_convertOut[c]->activate();
    }
}

// Sizes the buffers for a host block converted to the internal rate: 512 samples at 48,000 Hz give
// d = 470, e = 471 and 481 work samples. The spare samples leave room when the converter delivers
// slightly more than the ratio suggests.
void CReverb_32::setMaxBlockSize(int samples) {
    m_maxBlock = 0;
    m_ringLength = static_cast<int>(kRingSeconds * m_internalRate);
    if (samples <= 0 || !(m_hostRate > 0.0f))
        return;
    const int d = static_cast<int>(static_cast<float>(samples) * m_internalRate / m_hostRate);
    const int e = d + 1;
    freeBuffers();
    // The ring must hold a whole block, which matters only for blocks longer than 0.6 seconds.
    if (e > m_ringLength)
        m_ringLength = d + 17;
    m_workLength = d + 11;
    for (int c = 0; c < 2; ++c) {
        m_accumulator[c] = allocate(m_workLength);
        m_early[c] = allocate(m_workLength);
        m_work[c] = allocate(m_workLength);
        m_ring[c] = allocate(m_ringLength);
        m_dryCopy[c] = allocate(samples);
    }
    bool ok = true;
    for (int c = 0; c < 2; ++c)
        ok = ok && m_accumulator[c] && m_early[c] && m_work[c] && m_ring[c] && m_dryCopy[c];
    if (!ok) {
        freeBuffers();
        return;
    }
    // The ring is filled from the end downwards, so writing starts at the last sample.
    m_ringWrite = m_ringLength - 1;
    for (int k = 0; k < kCombCount / 2; ++k) {
        // Even combs read the left ring and odd ones the right. The engine owns the memory, so the
        // combs must be attached again after each reallocation.
        m_combs[2 * k]->attachRing(m_ring[0], m_ringLength);
        m_combs[2 * k + 1]->attachRing(m_ring[1], m_ringLength);
    }
    ok = m_pattern->allocateStageBuffers(e);
    for (int c = 0; c < 2 && ok; ++c)
        ok = m_convertIn[c]->setMaxBlockSize(samples, e);
    for (int c = 0; c < 2 && ok; ++c)
        ok = m_convertOut[c]->setMaxBlockSize(e, samples);
    for (int c = 0; c < 2; ++c) {
        m_convertIn[c]->activate();
        m_convertOut[c]->activate();
    }
    // The size is published last and only if all allocations and converters succeeded; otherwise
    // it stays 0 and process does nothing.
    if (ok)
        m_maxBlock = samples;
}

// Silences the signal path but keeps the settings. Just the units in use are cleared, because the
// length groups empty the others when they fall out of use.
void CReverb_32::reset() {
    for (int i = 0; i < 2 * m_combPairs; ++i)
        m_combs[i]->clear();
    for (int i = 0; i < 2 * m_allpassPairs; ++i)
        m_allpasses[i]->clear();
    for (int c = 0; c < 2; ++c) {
        m_highCut[c]->reset();
        m_lowCut[c]->reset();
        m_preDelayLine[c]->clear();
        m_convertIn[c]->reset();
        m_convertOut[c]->reset();
    }
    m_pattern->clear();
    m_inputModDelay->clear();
    m_earlyModDelay->clear();
    for (int c = 0; c < 2; ++c) {
        for (float* b : {m_work[c], m_accumulator[c], m_early[c]})
            if (b != nullptr)
                std::fill(b, b + m_workLength, 0.0f);
        if (m_ring[c] != nullptr)
            std::fill(m_ring[c], m_ring[c] + m_ringLength, 0.0f);
        if (m_dryCopy[c] != nullptr && m_maxBlock > 0)
            std::fill(m_dryCopy[c], m_dryCopy[c] + m_maxBlock, 0.0f);
    }
    // The gains jump to their targets, so no fade from an earlier level is heard after a reset.
    m_wetCurrent = m_wetTarget;
    m_dryCurrent = m_dryTarget;
    m_emphasis[0] = m_emphasis[1] = 0.0f;
}

// ---- processing ----

void CReverb_32::clearOutput(float* const*, float* const* output, int count) {
    if (m_maxBlock == 0 || output == nullptr || count <= 0)
        return;
    for (int c = 0; c < 2; ++c)
        if (output[c] != nullptr)
            std::fill(output[c], output[c] + count, 0.0f);
}

// A null right input means mono, and the left one then feeds both channels. Both output pointers
// must be valid.
void CReverb_32::process(float* const* input, float* const* output, int count, bool replace) {
    if (m_maxBlock == 0 || input == nullptr || output == nullptr || input[0] == nullptr)
        return;
    // A host block above the maximum is taken in pieces, so a replacing call never leaves stale
    // output behind.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, m_maxBlock);
        float* in[2] = {input[0] + done, input[1] != nullptr ? input[1] + done : nullptr};
        float* out[2] = {output[0] + done, output[1] + done};
        processBlock(in, out, n, replace);
        done += n;
    }
}

void CReverb_32::processBlock(float* const* input, float* const* output, int count, bool replace) {
    // The two weights add up to the feed level. A mix of 1 keeps the channels apart (cx = 0); a
    // mix of 0 weights them equally, so both rings get the same mono signal.
    const float cw = (0.5f * m_stereoMix + 0.5f) * m_feedLevel;
    const float cx = m_feedLevel - cw;
    float* outL = output[0];
    float* outR = output[1];

    // Keep the dry input when the caller processes in place.
    const float* inL = input[0];
    // The outputs are cleared or written before the dry signal is added at the end, so shared
    // input must be saved first. process keeps count within the size of the copy.
    if (inL == outL || inL == outR) {
        std::copy(inL, inL + count, m_dryCopy[0]);
        inL = m_dryCopy[0];
    }
    const float* inR = input[1] != nullptr ? input[1] : inL;
    if (inR == outL || inR == outR) {
        std::copy(inR, inR + count, m_dryCopy[1]);
        inR = m_dryCopy[1];
    }
    if (replace) {
        std::fill(outL, outL + count, 0.0f);
        std::fill(outR, outR + count, 0.0f);
    }

    const bool converting = m_convertIn[0]->isReady();
    int produced = count;
    if (converting) {
        m_convertIn[0]->process(inL, m_work[0], count);
        produced = m_convertIn[1]->process(inR, m_work[1], count);
    } else {
        produced = std::min(count, m_workLength);
        std::copy(inL, inL + produced, m_work[0]);
        std::copy(inR, inR + produced, m_work[1]);
    }
    produced = std::min(produced, m_workLength);

    float* workL = m_work[0];
    float* workR = m_work[1];
    float* accL = m_accumulator[0];
    float* accR = m_accumulator[1];
    // The signal runs through pre-delay, modulated input delay, reflections and early diffuser.
    // The reflections stay in m_early for the final mix, while the diffused result in the
    // accumulators feeds the combs.
    m_preDelayLine[0]->process(workL, workL, produced);
    m_preDelayLine[1]->process(workR, workR, produced);
    if (m_modulation > 0.0f)
        m_inputModDelay->process(workL, workR, workL, workR, produced);
    m_pattern->process(workL, workR, m_early[0], m_early[1], produced);
    m_earlyModDelay->process(m_early[0], m_early[1], accL, accR, produced);

    // Feed the comb rings with a little high-frequency emphasis.
    float* ringL = m_ring[0];
    float* ringR = m_ring[1];
    for (int i = 0; i < produced; ++i) {
        const float a = accL[i], b = accR[i];
        const float o = cw * a + cx * b;
        const float p = cx * a + cw * b;
        // The filter 1.5x - 0.5x' has a gain of 1 at 0 Hz and 2 at half the sample rate.
        // m_emphasis carries the previous sample across block borders.
        ringL[m_ringWrite] = 1.5f * o - 0.5f * m_emphasis[0];
        ringR[m_ringWrite] = 1.5f * p - 0.5f * m_emphasis[1];
        m_emphasis[0] = o;
        m_emphasis[1] = p;
        if (--m_ringWrite < 0)
            m_ringWrite = m_ringLength - 1;
    }
    // The accumulators have been written to the rings and are now reused to gather the comb
    // outputs, so they must start from zero.
    std::fill(accL, accL + produced, 0.0f);
    std::fill(accR, accR + produced, 0.0f);

    for (int k = 0; k < m_combPairs; ++k) {
        // Two pairs go straight and the next two crosswise, so part of the left ring's
        // reverberation comes out on the right and the reverse.
        const bool straight = (k % 4) < 2;
        m_combs[2 * k]->process(straight ? accL : accR, produced);
        m_combs[2 * k + 1]->process(straight ? accR : accL, produced);
    }
    for (int k = 0; k < m_allpassPairs; ++k) {
        m_allpasses[2 * k]->process(accL, accL, produced);
        m_allpasses[2 * k + 1]->process(accR, accR, produced);
    }

    const float* earlyL = m_early[0];
    const float* earlyR = m_early[1];
    for (int i = 0; i < produced; ++i) {
        // Both channels use the same wet gain before it moves on, which keeps the stereo balance
        // steady during a glide.
        accL[i] = (accL[i] * m_lateGain + earlyL[i] * m_earlyGain) * m_wetCurrent;
        accR[i] = (accR[i] * m_lateGain + earlyR[i] * m_earlyGain) * m_wetCurrent;
        m_wetCurrent += (m_wetTarget - m_wetCurrent) * kLevelGlide;
    }
    // The accumulators hold just the wet signal here, so the cut filters do not touch the dry one.
    if (m_highCutOn) {
        m_highCut[0]->process(accL, accL, produced);
        m_highCut[1]->process(accR, accR, produced);
    }
    if (m_lowCutOn) {
        m_lowCut[0]->process(accL, accL, produced);
        m_lowCut[1]->process(accR, accR, produced);
    }
    if (converting) {
        m_convertOut[0]->processIntoFifo(accL, outL, produced, count);
        m_convertOut[1]->processIntoFifo(accR, outR, produced, count);
    }

    // The dry signal is added at the host rate and bypasses both rate conversions. Its gain
    // therefore glides per host sample, the wet one per internal sample.
    for (int i = 0; i < count; ++i) {
        outL[i] += m_dryCurrent * inL[i];
        outR[i] += m_dryCurrent * inR[i];
        m_dryCurrent += (m_dryTarget - m_dryCurrent) * kLevelGlide;
    }
}

// Replaces the engine in the holder, or merely deletes it when deleteOnly is set. The result is 1
// only when a new engine was created, so a plain deletion also returns 0.
int createReverb32(CReverbBase** holder, float sampleRate, int maxBlock, int rateMode, int deleteOnly) {
    if (holder == nullptr)
        return 0;
    CReverbBase* old = *holder;
    *holder = nullptr;
    // The holder is already null, so it does not point to the engine being destroyed.
    delete old;
    if (deleteOnly != 0)
        return 0;
    CReverbBase* engine = new CReverb_32();
    if (!engine->isValid()) {
        delete engine;
        return 0;
    }
    *holder = engine;
    engine->setSampleRate(sampleRate);
    engine->setInternalRate(rateMode);
    // The block size comes last because the buffer lengths depend on both the host and the
    // internal rate; until then the maximum block is 0 and no audio buffers are allocated.
    engine->setMaxBlockSize(maxBlock);
    return 1;
}
