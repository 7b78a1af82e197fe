// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP::Generators {

namespace {

// Produces periodic and random shapes one sample at a time behind a common interface. A new sample
// rate or frequency is turned into a per-sample step or rotation, which the tick methods apply to
// their running state. Set the sample rate before the frequency, because the frequency is capped
// against the rate in force at that moment. In the sine, triangle and saw, a phase change is
// parked as a shifted state that the next tickFloat picks up; reset and restartAtPhase discard a
// parked one.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfPi = 0.5 * std::numbers::pi;
// Keeps every generator clear of the Nyquist frequency.
constexpr double kNyquistMargin = 10.0;

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

// Reduces by at most two whole cycles and limits the result to one cycle.
double reducePhase(double p) {
    for (int i = 0; i < 2 && p > 1.0; ++i) {
        p -= 1.0;
    }
    return std::clamp(p, 0.0, 1.0);
}

// fmod keeps the sign of its argument, so a negative remainder needs a full turn added: -pi/2
// becomes 3pi/2.
double wrapAngle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

} // namespace

void GeneratorBase::setSampleRate(double rate) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates.
    if (!(rate > 0.0)) {
        return; // every increment divides by the rate
    }
    m_sampleRate = rate;
    update();
}

// Caps from above only: at 44100 Hz the highest frequency is 22040, while zero and negative values
// pass through.
double GeneratorBase::limitFrequency(double hz) const {
    return std::min(hz, m_sampleRate * 0.5 - kNyquistMargin);
}

void GeneratorBase::setFrequency(double hz) {
    m_frequency = limitFrequency(hz);
    update();
}

void GeneratorBase::fillFloat(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = tickFloat();
    }
}

void GeneratorBase::fillDouble(double* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = tickDouble();
    }
}

// --- sine

CSineOSC::CSineOSC() {
    update();
}

// Cosine and sine of the angle turned per sample. Both precisions start from the same float angle,
// so they turn at the same speed.
void CSineOSC::update() {
    const float w = static_cast<float>(kTwoPi * m_frequency / m_sampleRate);
    m_cosD = std::cos(static_cast<double>(w));
    m_sinD = std::sin(static_cast<double>(w));
    m_cosF = static_cast<float>(m_cosD);
    m_sinF = static_cast<float>(m_sinD);
}

float CSineOSC::tickFloat() {
    // Both products need the old pair, hence the local copies. From the reset state (0, -1) the
    // first output is sin(w), not 0, and y trails x by a quarter cycle.
    float X = m_xF, Y = m_yF;
    if (m_pending) {
        X = static_cast<float>(m_xShifted);
        Y = static_cast<float>(m_yShifted);
        m_pending = false;
    }
    m_yF = m_cosF * Y + m_sinF * X;
    m_xF = m_cosF * X - m_sinF * Y;
    return m_xF;
}

// Advances the double state, which setPhase and restartAtPhase leave alone; of the phase methods
// here, reset is the one that rewinds it.
double CSineOSC::tickDouble() {
    const double X = m_xD, Y = m_yD;
    m_yD = m_cosD * Y + m_sinD * X;
    m_xD = static_cast<float>(m_cosD * X - m_sinD * Y);
    return m_xD;
}

void CSineOSC::reset() {
    m_xF = 0.0f;
    m_yF = -1.0f;
    m_xD = 0.0;
    m_yD = -1.0;
    m_xShifted = 0.0;
    m_yShifted = -1.0;
    m_pending = false;
    m_lastOffset = 0.0;
}

void CSineOSC::setPhase(double cycles) {
    m_phaseOffset = cycles;
    // The turn is the difference from the last applied offset, so going from 0.25 to 0.5 turns by
    // a quarter cycle, not a half.
    const float d = static_cast<float>(cycles - m_lastOffset);
    if (d == 0.0f) {
        m_xShifted = m_xF;
        m_yShifted = m_yF;
        return;
    }
    const float turn = static_cast<float>(kTwoPi) * d;
    // The inner clamp matters because rounding in the rotation can push the state just past 1,
    // where asin returns NaN.
    m_xShifted = clampUnit(std::sin(std::asin(clampUnit(m_xF)) + turn));
    m_yShifted = clampUnit(std::sin(std::asin(clampUnit(m_yF)) + turn));
    m_lastOffset = cycles;
    m_pending = true;
}

void CSineOSC::restartAtPhase(double cycles) {
    const double d = cycles - m_lastOffset;
    if (d == 0.0) {
        m_xF = 0.0f;
        m_yF = -1.0f;
    } else {
        m_xF = static_cast<float>(std::sin(kTwoPi * d));
        m_yF = static_cast<float>(std::sin(kTwoPi * d - kHalfPi));
    }
    m_xShifted = m_xF;
    m_yShifted = m_yF;
    m_pending = false;
    // Forgetting the old offset makes a following setPhase turn by its full value from the
    // restarted position.
    m_lastOffset = 0.0;
}

// --- triangle

void CTriangleOSC::update() {
    // The value travels four units per cycle (0 to 1, down to -1, back to 0): 441 Hz at 44100 Hz
    // gives a step of 0.04.
    m_step = static_cast<float>(4.0 * m_frequency / m_sampleRate);
}

float CTriangleOSC::tickFloat() {
    if (m_pending) {
        m_value = m_shiftedValue;
        m_direction = m_shiftedDirection;
        m_pending = false;
    }
    float v = m_value + m_direction * m_step;
    if (v > 1.0f) {
        // Reflects the overshoot back inside and turns round: 1.03 becomes 1 + 1 - 1.03 = 0.97.
        // The branch below mirrors this at -1.
        v = 1.0f + std::floor(v) - v;
        m_direction = -m_direction;
    } else if (v < -1.0f) {
        v = -1.0f - std::floor(-v) - v;
        m_direction = -m_direction;
    }
    m_value = v;
    return v;
}

double CTriangleOSC::tickDouble() {
    m_sawPhase += 4.0 * m_frequency / m_sampleRate;
    if (m_sawPhase > 1.0) {
        m_sawPhase -= std::floor(m_sawPhase);
    }
    return 2.0 * m_sawPhase - 1.0;
}

void CTriangleOSC::reset() {
    m_value = 0.0f;
    m_direction = 1.0f;
    m_pending = false;
    m_lastOffset = 0.0;
}

// Angles: a quarter cycle rising from 0 to 1, two quarters falling to -1, a quarter rising to 0.
void CTriangleOSC::setFromAngle(double angle, float& value, float& direction) const {
    angle = wrapAngle(angle);
    if (angle < kHalfPi) {
        value = static_cast<float>(angle / kHalfPi);
        direction = 1.0f;
    } else if (angle < kPi) {
        value = static_cast<float>(1.0 - (angle - kHalfPi) / kHalfPi);
        direction = -1.0f;
    } else if (angle < 3.0 * kHalfPi) {
        value = static_cast<float>((kPi - angle) / kHalfPi);
        direction = -1.0f;
    } else {
        value = static_cast<float>((angle - 3.0 * kHalfPi) / kHalfPi - 1.0);
        direction = 1.0f;
    }
}

// Inverse of setFromAngle. Each level between the peaks occurs twice per cycle, so the direction
// decides: 0.5 rising is pi/4, 0.5 falling is 3pi/4.
double CTriangleOSC::angleOf(float value, float direction) const {
    const double v = value;
    if (direction > 0.0f) {
        return v >= 0.0 ? v * kHalfPi : 3.0 * kHalfPi + (v + 1.0) * kHalfPi;
    }
    return v >= 0.0 ? kHalfPi + (1.0 - v) * kHalfPi : kPi - v * kHalfPi;
}

void CTriangleOSC::setPhase(double cycles) {
    m_phaseOffset = cycles;
    // Turns from the live value by the whole offset: 0.25 cycles from 0 rising gives 1 with
    // direction -1, so the next tick already falls.
    setFromAngle(angleOf(m_value, m_direction) + kTwoPi * cycles, m_shiftedValue, m_shiftedDirection);
    m_pending = true;
    m_lastOffset = cycles;
}

void CTriangleOSC::restartAtPhase(double cycles) {
    if (cycles == m_lastOffset) {
        m_value = 0.0f;
    } else {
        const double start = m_direction > 0.0f ? 0.0 : kHalfPi;
        setFromAngle(start + kTwoPi * cycles, m_value, m_direction);
    }
    m_pending = false;
    m_lastOffset = 0.0;
}

// --- falling saw

void CSawOSC::update() {
    m_increment = m_frequency / m_sampleRate;
}

float CSawOSC::tickFloat() {
    double a = (m_pending ? m_shiftedPhase : m_phase) + m_increment;
    m_pending = false;
    // A phase of exactly 1 is kept and gives -1, the bottom of the ramp; 1.2 wraps to 0.2 and
    // gives 0.6.
    if (a > 1.0) {
        a -= std::floor(a);
    }
    m_phase = a;
    return static_cast<float>(1.0 - 2.0 * a);
}

double CSawOSC::tickDouble() {
    m_phase += m_increment;
    if (m_phase > 1.0) {
        m_phase -= std::floor(m_phase);
    }
    return 2.0 * m_phase - 1.0;
}

void CSawOSC::reset() {
    m_phase = 0.0;
    m_pending = false;
    m_lastOffset = 0.0;
}

void CSawOSC::setPhase(double cycles) {
    m_phaseOffset = cycles;
    if (cycles == m_lastOffset) {
        return;
    }
    // Adds the offset to the running phase: 0.75 on top of 0.6 is 1.35, reduced to 0.35. An
    // unchanged offset has returned above, leaving the phase as it runs.
    m_shiftedPhase = reducePhase(cycles + m_phase);
    m_pending = true;
    m_lastOffset = cycles;
}

void CSawOSC::restartAtPhase(double cycles) {
    m_phase = cycles == m_lastOffset ? 0.0 : reducePhase(cycles);
    m_pending = false;
    m_lastOffset = 0.0;
}

// --- double sines

CDoubleSineOSC::CDoubleSineOSC() {
    m_first.setSampleRate(m_sampleRate);
    m_second.setSampleRate(m_sampleRate);
    // Puts the second sine an octave up, since both members start at the same default. The
    // qualified name states which override runs, as virtual dispatch in a constructor stops at
    // this class.
    CDoubleSineOSC::setFrequency(m_frequency);
}

void CDoubleSineOSC::setSampleRate(double rate) {
    if (!(rate > 0.0)) {
        return;
    }
    m_sampleRate = rate;
    // Each sine recomputes its own rotation here, so no separate update call is needed.
    m_first.setSampleRate(rate);
    m_second.setSampleRate(rate);
}

void CDoubleSineOSC::update() {
    m_first.update();
    m_second.update();
}

void CDoubleSineOSC::setFrequency(double hz) {
    m_frequency = limitFrequency(hz);
    m_first.setFrequency(m_frequency);
    // The octave is capped again by its own oscillator: at 44100 Hz a base of 15000 asks for 30000
    // and gets 22040.
    m_second.setFrequency(2.0 * m_frequency);
}

double CDoubleSineOSC::tickDouble() {
    return (m_first.tickDouble() + m_second.tickDouble()) * 0.5;
}
float CDoubleSineOSC::tickFloat() {
    return (m_first.tickFloat() + m_second.tickFloat()) * 0.5f;
}

void CDoubleSineOSC::reset() {
    m_first.reset();
    m_second.reset();
}

void CDoubleSineOSC::setPhase(double cycles) {
    m_phaseOffset = cycles;
    m_first.setPhase(cycles);
    // The octave turns twice as fast, so a quarter cycle of the base is half a cycle here.
    m_second.setPhase(2.0 * cycles);
}

void CDoubleSineOSC::restartAtPhase(double cycles) {
    m_first.restartAtPhase(cycles);
    m_second.restartAtPhase(2.0 * cycles);
}

float CDoubleAbsSineOSC::tickFloat() {
    // Steps the first sine only; the second stays where it was. An x of 0.8 passes unchanged, -0.8
    // becomes 0.4.
    const float x = m_first.tickFloat();
    return x < 0.0f ? -x * 0.5f : x;
}

double CDoubleAbsSineOSC::tickDouble() {
    return std::fabs(m_first.tickDouble() + m_second.tickDouble()) * 0.5;
}

// --- random

void CRandomSqrOsc::update() {
    m_increment = static_cast<float>(4.0 * m_frequency / m_sampleRate);
}

float CRandomSqrOsc::tickFloat() {
    m_phase += m_increment;
    // A new value is drawn on each wrap, four per cycle; between wraps the held one repeats.
    if (m_phase >= 1.0f) {
        m_phase -= std::floor(m_phase);
        m_held = m_random.nextFloat();
    }
    return m_held;
}

// Outputs 1 until the next wrap. The random state is kept, so the sequence carries on instead of
// repeating after each reset.
void CRandomSqrOsc::reset() {
    m_held = 1.0f;
    m_phase = 0.0f;
}

void CRandomSqrOsc::reseed() {
    m_random.reseed(CRandomSqrTri::kSeed, CRandomSqrTri::kMultiplier);
    m_phase = 0.0f;
}

void CRandomSqrTri::update() {
    m_increment = static_cast<float>(4.0 * m_frequency / m_sampleRate);
}

float CRandomSqrTri::tickFloat() {
    m_phase += m_increment;
    if (m_phase >= 1.0f) {
        m_phase -= std::floor(m_phase);
        const float previous = m_target;
        m_target = m_random.nextFloat();
        m_delta = m_target - previous;
    }
    // Runs from the previous target to the new one as the phase goes from 0 to 1: from 0.2 to 0.6,
    // phase 0.25 gives 0.6 - 0.4 * 0.75 = 0.3.
    return m_target - m_delta * (1.0f - m_phase);
}

void CRandomSqrTri::reset() {
    m_phase = 0.0f;
    m_delta = 0.0f;
    m_target = 0.0f;
}

void CRandomSqrTri::reseed() {
    m_random.reseed(kSeed, kMultiplier);
    m_phase = 0.0f;
    // With no slope the output sits at the last target until the next draw.
    m_delta = 0.0f;
}

} // namespace DSP::Generators
