// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/modulation_oscillator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Produces one modulation value per call from eight waveforms that share a rate and a phase
// offset. setWaveform picks the method that tick calls through a member pointer, and rate changes
// go through updateRate, which turns the rate into per-sample increments. For most waveforms a new
// offset goes to a shifted copy of the running state, and m_jumpPending makes the next tick start
// from that copy. A restart runs restartState before applyPhaseOffset, because the first clears
// the pending jump and the second may raise it.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Beats per second times these give the synced rate of divisions 1 to 8 (sixteen bars up to a
// sixteenth); divisions 9 to 16 are their dotted, 17 to 24 their triplet forms.
constexpr double kSyncBeatFactors[8] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0};
constexpr double kDottedFactor = 1.5;
constexpr double kTripletFactor = static_cast<double>(2.0f / 3.0f);
constexpr unsigned kSyncDivisionsPerGroup = 8;
constexpr double kUnsyncedRate = 1.0;

// Bars per note length for indices 1 to 11 of noteLengthToMs.
constexpr float kNoteLengthFactors[11] = {4.0f,         2.0f,         1.0f,         0.5f,          0.25f,        0.125f,
                                          1.0f / 16.0f, 1.0f / 32.0f, 1.0f / 64.0f, 1.0f / 128.0f, 1.0f / 256.0f};
constexpr float kMsPerBarAtOneBeatPerSecond = 4000.0f;

float clampUnit(double v) {
    return std::clamp(static_cast<float>(v), -1.0f, 1.0f);
}

// Reduces by whole cycles until at most 1 (1 itself stays).
double reduceToCycle(double p) {
    // For example, 2.25 loses ceil(1.25) = 2 and gives 0.25, while 2.0 loses 1 and stays at the
    // cycle's end, 1.0. Negative values pass unchanged, so both callers bound them at 0
    // themselves.
    if (p > 1.0) {
        p -= std::ceil(p - 1.0);
    }
    return p;
}

} // namespace

// The test for a nonzero cosine or sine lets the first angle through even when it is 0: without
// cos(0) = 1 stored, step would collapse the state to zero.
void CModulationOscillator::Rotator::setAngle(double angle) {
    // A tempo or rate set again to what it was keeps the rotations already computed.
    if (angle == w && (cw != 0.0 || sw != 0.0))
        return;
    w = angle;
    cw = std::cos(w);
    sw = std::sin(w);
    // A length of 0 marks both kept rotations as stale, since they belong to the old angle; turn
    // takes n above 1 and cannot match it.
    turns[0].n = turns[1].n = 0;
}

// The state is (sin, -cos) of the phase, so (0, -1) is phase 0 and the first step gives x =
// sin(w). With lastOffset cleared, the next applyOffset shifts by the whole offset instead of a
// difference.
void CModulationOscillator::Rotator::restart() {
    x = 0.0;
    y = -1.0;
    xs = x;
    ys = y;
    lastOffset = 0.0;
}

void CModulationOscillator::Rotator::step(bool fromShifted) {
    const double X = fromShifted ? xs : x;
    const double Y = fromShifted ? ys : y;
    y = cw * Y + sw * X;
    x = cw * X - sw * Y;
}

void CModulationOscillator::Rotator::turn(int n, bool fromShifted) {
    // A block's slices have one or two lengths: their rotations are kept, the least recent
    // one giving way to a new length.
    Turn* t = turns[0].n == n ? &turns[0] : turns[1].n == n ? &turns[1] : nullptr;
    if (t == nullptr) {
        t = &turns[nextTurn];
        nextTurn ^= 1;
        const double angle = static_cast<double>(n) * w;
        t->n = n;
        t->c = std::cos(angle);
        t->s = std::sin(angle);
    }
    const double X = fromShifted ? xs : x;
    const double Y = fromShifted ? ys : y;
    y = t->c * Y + t->s * X;
    x = t->c * X - t->s * Y;
}

bool CModulationOscillator::Rotator::applyOffset(double offset) {
    const double h = offset - lastOffset;
    if (h == 0.0) {
        xs = x;
        ys = y;
        return false;
    }
    // From the start state, an offset of 0.25 gives xs = sin(0 + pi/2) = 1 and ys = sin(-pi/2 +
    // pi/2) = 0. The clamp comes first because rounding can push a coordinate past 1, where asin
    // gives NaN.
    xs = clampUnit(std::sin(std::asin(clampUnit(x)) + kTwoPi * h));
    ys = clampUnit(std::sin(std::asin(clampUnit(y)) + kTwoPi * h));
    lastOffset = offset;
    return true;
}

CModulationOscillator::CModulationOscillator() {
    updateRate();
}

void CModulationOscillator::setWaveform(int waveform) {
    if (waveform == m_waveform) {
        return;
    }
    using Tick = double (CModulationOscillator::*)();
    static constexpr Tick kTicks[8] = {
        &CModulationOscillator::tickSine,         &CModulationOscillator::tickTriangle,
        &CModulationOscillator::tickFallingSaw,   &CModulationOscillator::tickDoubleSine,
        &CModulationOscillator::tickFoldedSine,   &CModulationOscillator::tickSteppedRandom,
        &CModulationOscillator::tickRampedRandom, &CModulationOscillator::tickSquare,
    };
    m_waveform = waveform;
    // A number outside 0 to 7, kNone included, is silent; m_waveform still keeps it, and
    // applyPhaseOffset then takes its default case.
    m_tick = (waveform >= 0 && waveform < 8) ? kTicks[waveform] : &CModulationOscillator::tickSilent;
    updateRate();
    restartState();
    applyPhaseOffset();
}

void CModulationOscillator::setRate(double hz) {
    m_rate = hz;
    updateRate();
}

// Division 0 ends the syncing but leaves m_rate at its last value until setRate changes it.
void CModulationOscillator::setSyncDivision(unsigned division) {
    m_syncDivision = division;
    if (division != 0) {
        m_rate = m_syncFunction(division, m_tempo);
    }
    updateRate();
}

void CModulationOscillator::setTempo(double bpm) {
    m_tempo = std::clamp(bpm, kMinTempo, kMaxTempo);
    if (m_syncDivision != 0) {
        m_rate = m_syncFunction(m_syncDivision, m_tempo);
        updateRate();
    }
}

void CModulationOscillator::setSampleRate(double rate) {
    // A rate of 0 would leave every increment undefined; keep the last valid one.
    if (!(rate > 0.0)) {
        return;
    }
    m_sampleRate = rate;
    updateRate();
    restartState();
    applyPhaseOffset();
}

void CModulationOscillator::restart() {
    restartState();
    applyPhaseOffset();
}

// The held and ramped values are cleared here because restartState leaves them alone: a plain
// restart carries on with the random sequence from where it stood.
void CModulationOscillator::restartFromStart() {
    m_random.reseed(kRandomSeed, kRandomMultiplier);
    m_randHeld = m_randTarget = m_randDelta = 0.0;
    restart();
}

void CModulationOscillator::restartIfSynced() {
    if (m_syncDivision != 0) {
        restart();
    }
}

void CModulationOscillator::setPhaseOffset(double cycles) {
    m_phaseOffset = cycles;
    applyPhaseOffset();
}

// m_rate is not recomputed here: the new function first counts at the next setSyncDivision or
// synced setTempo.
void CModulationOscillator::setSyncFunction(SyncFunction function) {
    m_syncFunction = function != nullptr ? function : &CModulationOscillator::defaultSyncRate;
}

double CModulationOscillator::defaultSyncRate(unsigned division, double bpm) {
    if (division < 1 || division > 3 * kSyncDivisionsPerGroup) {
        return kUnsyncedRate;
    }
    const double beatsPerSecond = bpm / 60.0;
    // Division 14 at 120 BPM: group 13 / 8 = 1 and index 13 % 8 = 5, so 2 beats per second times
    // 1.0 times 1.5 gives 3 Hz.
    const unsigned group = (division - 1) / kSyncDivisionsPerGroup;
    const double rate = beatsPerSecond * kSyncBeatFactors[(division - 1) % kSyncDivisionsPerGroup];
    static constexpr double kGroupFactors[3] = {1.0, kDottedFactor, kTripletFactor};
    return rate * kGroupFactors[group];
}

void CModulationOscillator::updateRate() {
    const double cyclesPerSample = m_rate / m_sampleRate;
    const double w = kTwoPi * cyclesPerSample;
    m_rotator[0].setAngle(w);
    m_rotator[1].setAngle(2.0 * w);
    // A triangle cycle travels 4 units (0 to 1, down to -1, back to 0), hence four times the cycle
    // fraction.
    m_triStep = 4.0 * cyclesPerSample;
    m_sawIncrement = cyclesPerSample;
    // The random phase wraps four times per cycle, so a rate of 10 Hz draws 40 values a second.
    m_randIncrement = 4.0 * cyclesPerSample;
    m_squareIncrement = static_cast<float>(cyclesPerSample);
}

void CModulationOscillator::restartState() {
    m_jumpPending = false;
    m_rotator[0].restart();
    m_rotator[1].restart();
    m_triValue = 0.0;
    m_triDirection = 1.0;
    m_triPhase = 0.0;
    m_triShiftedValue = m_triValue;
    m_triShiftedDirection = m_triDirection;
    m_sawPhase = 0.0;
    m_sawLastOffset = 0.0;
    m_sawShiftedPhase = 0.0;
    m_randPhase = 0.0;
    m_squarePhase = 0.0f;
}

void CModulationOscillator::applyPhaseOffset() {
    const double P = m_phaseOffset;
    switch (m_waveform) {
    case kSine:
        m_jumpPending = m_rotator[0].applyOffset(P);
        break;
    case kTriangle: {
        if (P == m_triPhase) {
            break;
        }
        // The offset is an absolute place in the cycle here, and each quarter has its own line:
        // 0.3 gives 1 - 4 * 0.05 = 0.8 falling, 0.9 gives 4 * 0.15 - 1 = -0.4 rising. Negative
        // offsets count as 0.
        const double p = reduceToCycle(std::max(0.0, P));
        if (p < 0.25) {
            m_triShiftedValue = 4.0 * p;
            m_triShiftedDirection = 1.0;
        } else if (p < 0.5) {
            m_triShiftedValue = 1.0 - 4.0 * (p - 0.25);
            m_triShiftedDirection = -1.0;
        } else if (p < 0.75) {
            m_triShiftedValue = -4.0 * (p - 0.5);
            m_triShiftedDirection = -1.0;
        } else {
            m_triShiftedValue = 4.0 * (p - 0.75) - 1.0;
            m_triShiftedDirection = 1.0;
        }
        m_triPhase = p;
        m_jumpPending = true;
        break;
    }
    case kFallingSaw:
        if (P == m_sawLastOffset) {
            m_sawShiftedPhase = m_sawPhase;
            m_jumpPending = false;
        } else {
            m_sawLastOffset = reduceToCycle(P);
            m_sawShiftedPhase = std::clamp(m_sawLastOffset, 0.0, 1.0);
            m_jumpPending = true;
        }
        break;
    case kDoubleSine:
    case kFoldedSine:
        // The octave turns twice as fast, so the same shift in time is 2P cycles for it. The
        // results can be ignored: an unchanged offset copies the running state into the shifted
        // one, and the jump then changes nothing.
        m_rotator[0].applyOffset(P);
        m_rotator[1].applyOffset(2.0 * P);
        m_jumpPending = true;
        break;
    case kSquare:
        m_squarePhase = static_cast<float>(P);
        break;
    default:
        // The random waveforms and silence have no phase to shift.
        break;
    }
}

double CModulationOscillator::tickSilent() {
    return 0.0;
}

double CModulationOscillator::tickMany(int n) {
    if (n > 1 && !m_serialSteps) {
        // The sines' state is a point on the circle: n steps are one turn by n angles. The
        // folded sine's octave only ever takes its shifted start, as in tickFoldedSine.
        if (m_tick == &CModulationOscillator::tickSine) {
            m_rotator[0].turn(n, m_jumpPending);
            m_jumpPending = false;
            return m_rotator[0].x;
        }
        if (m_tick == &CModulationOscillator::tickDoubleSine) {
            m_rotator[0].turn(n, m_jumpPending);
            m_rotator[1].turn(n, m_jumpPending);
            m_jumpPending = false;
            return (m_rotator[0].x + m_rotator[1].x) * 0.5;
        }
        if (m_tick == &CModulationOscillator::tickFoldedSine) {
            if (m_jumpPending) {
                m_rotator[1].x = m_rotator[1].xs;
                m_rotator[1].y = m_rotator[1].ys;
            }
            m_rotator[0].turn(n, m_jumpPending);
            m_jumpPending = false;
            const double x = m_rotator[0].x;
            return x >= 0.0 ? x : -x * 0.5;
        }
    }
    double v = 0.0;
    for (int i = 0; i < n; ++i)
        v = tick();
    return v;
}

double CModulationOscillator::tickSine() {
    m_rotator[0].step(m_jumpPending);
    m_jumpPending = false;
    return m_rotator[0].x;
}

double CModulationOscillator::tickTriangle() {
    if (m_jumpPending) {
        m_triValue = m_triShiftedValue;
        m_triDirection = m_triShiftedDirection;
        m_jumpPending = false;
    }
    double v = m_triValue + m_triDirection * m_triStep;
    if (v > 1.0) {
        // Reflects the overshoot at the peak: 1.1 becomes 1 - 1.1 + 1 = 0.9, and the direction
        // turns.
        v = 1.0 - v + std::floor(v);
        m_triDirection = -m_triDirection;
    } else if (v < -1.0) {
        v = -1.0 - v - std::floor(-v);
        m_triDirection = -m_triDirection;
    }
    m_triValue = v;
    m_triPhase += m_triStep * 0.25;
    if (m_triPhase >= 1.0) {
        m_triPhase = 0.0;
    }
    return v;
}

double CModulationOscillator::tickFallingSaw() {
    double a = (m_jumpPending ? m_sawShiftedPhase : m_sawPhase) + m_sawIncrement;
    m_jumpPending = false;
    // A phase of exactly 1 is kept and gives -1, the lowest output; 1.25 wraps to 0.25 and gives
    // 0.5.
    if (a > 1.0) {
        a -= std::floor(a);
    }
    m_sawPhase = a;
    return 1.0 - 2.0 * a;
}

double CModulationOscillator::tickDoubleSine() {
    m_rotator[0].step(m_jumpPending);
    m_rotator[1].step(m_jumpPending);
    m_jumpPending = false;
    return (m_rotator[0].x + m_rotator[1].x) * 0.5;
}

double CModulationOscillator::tickFoldedSine() {
    // The octave does not reach the output here; it only takes over its shifted start, so that its
    // state agrees with its lastOffset.
    if (m_jumpPending) {
        m_rotator[1].x = m_rotator[1].xs;
        m_rotator[1].y = m_rotator[1].ys;
    }
    m_rotator[0].step(m_jumpPending);
    m_jumpPending = false;
    const double x = m_rotator[0].x;
    return x >= 0.0 ? x : -x * 0.5;
}

double CModulationOscillator::tickSteppedRandom() {
    m_randPhase += m_randIncrement;
    if (m_randPhase >= 1.0) {
        // Taking off the floor leaves a fraction below 1 even after several wraps at once; one
        // value is drawn either way.
        m_randPhase -= std::floor(m_randPhase);
        m_randHeld = nextRandom();
    }
    return m_randHeld;
}

double CModulationOscillator::tickRampedRandom() {
    m_randPhase += m_randIncrement;
    if (m_randPhase >= 1.0) {
        const double previous = m_randTarget;
        m_randPhase -= std::floor(m_randPhase);
        m_randTarget = nextRandom();
        m_randDelta = m_randTarget - previous;
    }
    // Phase 0 gives the previous value and phases near 1 approach the target: going from 0.2 to
    // 0.6, phase 0.25 gives 0.6 - 0.4 * 0.75 = 0.3.
    return m_randTarget - m_randDelta * (1.0 - m_randPhase);
}

double CModulationOscillator::tickSquare() {
    m_squarePhase += m_squareIncrement;
    if (m_squarePhase >= 1.0f) {
        m_squarePhase -= std::floor(m_squarePhase);
    }
    return m_squarePhase >= 0.5f ? -1.0 : 1.0;
}

float noteLengthToMs(float bpm, unsigned index) {
    if (!(bpm > 0.0f)) {
        return 0.0f;
    }
    // A tiny tempo would give note lengths no sample count can hold.
    const float tempo = std::clamp(bpm, static_cast<float>(CModulationOscillator::kMinTempo),
                                   static_cast<float>(CModulationOscillator::kMaxTempo));
    const float factor = (index >= 1 && index <= 11) ? kNoteLengthFactors[index - 1] : 1.0f;
    return (60.0f / tempo) * kMsPerBarAtOneBeatPerSecond * factor;
}

int noteLengthToSamples(float bpm, unsigned index, float sampleRate) {
    if (bpm == 0.0f) {
        return 0;
    }
    const double samples = static_cast<double>(noteLengthToMs(bpm, index) * sampleRate) * 0.001;
    // Converting a double outside int's range is undefined, so the range is tested before the
    // cast. The negated form also catches NaN, which ends as 0. One bar at 120 BPM and 44100 Hz
    // passes: 2000 ms give 88200 samples.
    if (!(samples > INT_MIN && samples < INT_MAX)) {
        return samples > 0 ? INT_MAX : 0;
    }
    return static_cast<int>(samples);
}
