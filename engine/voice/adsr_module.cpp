// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/adsr_module.h"

#include "dsp/core/float4.h"
#include "engine/voice/phase_steps.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this many milliseconds the attack is skipped and the envelope starts in the decay.
constexpr float kMinAttackMs = 1.0f;
// Sustain and release curves fade in over the first 100 ms above 4 ms of segment time.
constexpr float kTailCurveOffsetMs = 4.0f;
constexpr float kTailCurveRangeMs = 100.0f;
// Steady values are computed this many at a time.
constexpr int kRunLength = 256;

} // namespace

// Gives the output a defined value before the first trigger.
CADSRModule::CADSRModule() {
    m_output = getStartValue();
}

// The five levels are the corner points of the envelope: segment k runs from level(k) to level(k +
// 1), so the attack uses 0 and 1 and the release 3 and 4.
float CADSRModule::level(int k) const {
    switch (k) {
    case 0:
        return m_startLevel;
    case 1:
        return m_attackLevel;
    case 2:
        return m_decayLevel;
    case 3:
        return m_sustainLevel;
    default:
        return m_releaseLevel;
    }
}

// m_lengths holds unscaled sample counts. The time scale is applied at each reading, so a new
// scale does not need the lengths to be worked out again.
double CADSRModule::lengthOf(int stage) const {
    return m_lengths[stage] * m_timeScale;
}

// Enters segment k at its beginning, taking levels and curve at once without a glide. Callers must
// pass a segment from kAttack to kRelease, because k indexes the curve and length arrays.
void CADSRModule::setUpSegment(int k) {
    m_base = level(k);
    m_span = level(k + 1) - level(k);
    m_curve = m_curves[k];
    m_segmentLength = lengthOf(k);
    m_phase = 0.0;
    if (m_segmentLength <= 0.0) {
        // An empty segment lasts one sample, at its end value.
        m_segmentLength = 1.0;
        m_phase = 1.0;
    }
    m_phaseIncrement = 1.0 / m_segmentLength;
}

// Re-aims the running segment after a setting changes. The phase is kept, so a segment that is
// half done stays half done, and its new length counts at once while base, span and curve glide
// there in step(). A release begun by note-off is left out because it starts from the value at
// that moment, not from the sustain level.
void CADSRModule::setUpTargets() {
    // A negative count marks a course that no longer follows from the samples since the trigger
    // alone. It is set before the early return, so a change counts even while no segment is
    // running.
    m_courseSteps = -1;
    if (m_stage < kAttack || m_stage > kRelease || m_releaseStarted)
        return;
    const int k = m_stage;
    m_targetBase = level(k);
    m_targetSpan = level(k + 1) - level(k);
    m_targetCurve = m_curves[k];
    m_segmentLength = lengthOf(k);
    if (m_segmentLength <= 0.0)
        m_segmentLength = 1.0;
    m_phaseIncrement = 1.0 / m_segmentLength;
    m_gliding = true;
}

float CADSRModule::currentSegmentValue() const {
    // The phase may overshoot 1 by part of an increment; the limit keeps the value at the
    // segment's end.
    return m_base + m_span * m_shape(static_cast<float>(std::min(1.0, m_phase)), m_curve);
}

// An attack of zero samples has no rise to play, so the output begins at the attack level.
float CADSRModule::getStartValue() const {
    return m_lengths[kAttack] != 0.0 ? m_startLevel : m_attackLevel;
}

// Restarts from the beginning whatever was playing; the previous output is not faded from. Course
// counting begins at 0 here, and render() and advance() add to it until something sets it to -1.
void CADSRModule::trigger() {
    m_output = getStartValue();
    m_stage = m_attackTime < kMinAttackMs ? kDecay : kAttack;
    setUpSegment(m_stage);
    m_holding = m_released = m_releaseStarted = m_gliding = false;
    m_courseSteps = 0;
}

void CADSRModule::release() {
    m_courseSteps = -1;
    // Recorded even when the note-off is otherwise ignored, because step() reads it at the end of
    // the release to stop a loop from starting again.
    m_released = true;
    if (!noteOffResponse || m_stage >= kRelease)
        return;
    m_releaseStarted = true;
    // The current value must be read before base, span and curve are replaced, as it is computed
    // from them. Starting there avoids a jump: at 0.8 with a release level of 0, base becomes 0.8
    // and span -0.8.
    const float v = currentSegmentValue();
    m_base = v;
    m_span = m_releaseLevel - v;
    m_curve = m_curves[kRelease];
    m_segmentLength = lengthOf(kRelease);
    m_phase = 0.0;
    // A release without length gets an increment of 1, so it puts out one sample at the note-off
    // value and finishes on the next step.
    m_phaseIncrement = m_segmentLength > 0.0 ? 1.0 / m_segmentLength : 1.0;
    m_holding = m_gliding = false;
    m_stage = kRelease;
}

// Ends the envelope at once, without a release, and puts the output back to the value a new note
// would start from.
void CADSRModule::stop() {
    m_courseSteps = -1;
    m_stage = kFinished;
    m_phase = 0.0;
    m_holding = m_released = m_releaseStarted = false;
    m_output = getStartValue();
}

// Produces one sample. A finished segment is left at the start of the following call, before the
// value is computed, so one call handles the change and still returns a sample.
float CADSRModule::step() {
    if (m_gliding) {
        // Each sample covers the fraction kGlideCoefficient of the remaining distance, so edits
        // made during a note arrive gradually.
        m_base += kDenormalGuard + (m_targetBase - m_base) * kGlideCoefficient;
        m_span += kDenormalGuard + (m_targetSpan - m_span) * kGlideCoefficient;
        m_curve += kDenormalGuard + (m_targetCurve - m_curve) * kGlideCoefficient;
    }
    if (m_phase >= 1.0 || m_holding) {
        // Hold takes effect at the end of the sustain segment, not at its start: the segment first
        // runs from the decay level to the sustain level and then stays there.
        if (m_stage == kSustain && m_hold) {
            m_phase = 1.0;
            m_holding = true;
            m_output = m_base + m_span;
            return static_cast<float>(m_output);
        }
        if (m_stage == kRelease)
            m_stage = (m_loop && !m_released) ? kAttack : kFinished;
        else if (m_stage >= kAttack && m_stage < kRelease)
            ++m_stage;
        // Must come before setUpSegment replaces base and span. If the envelope has just finished,
        // this end value is what it keeps returning.
        m_output = m_base + m_span;
        m_phase = 0.0;
        if (m_stage <= kRelease)
            setUpSegment(m_stage);
        // The new segment already has the current levels and curve, so a glide towards the old
        // segment's targets must not carry on.
        m_gliding = false;
    }
    if (isFinished())
        return static_cast<float>(m_output);
    m_phase = std::min(1.0, m_phase);
    const float value = currentSegmentValue();
    m_output = value;
    // The phase moves after the value is taken, so a segment of 4 samples is read at 0, 0.25, 0.5
    // and 0.75, and the next call starts the following segment.
    m_phase += m_phaseIncrement;
    return value;
}

namespace {

using DSP::Float4;

// base + span * shape(x) for a run of phases, four at a time. Each curve branch is written once
// for four lanes and once for the rest, with the scalar shapes' arithmetic in the same order.
template <class Lanes, class Scalar>
void shapeLanes(const float* x, float* out, int n, float base, float span, Lanes lanes, Scalar scalar) {
    const Float4 b = DSP::splat4(base), s = DSP::splat4(span);
    int i = 0;
    // Handles whole groups of four; the scalar loop takes the rest. With n = 10, eight values go
    // through the lanes and two through the scalar shape.
    for (; i + 4 <= n; i += 4)
        DSP::store4(out + i, b + s * lanes(DSP::load4(x + i)));
    for (; i < n; ++i)
        out[i] = base + span * scalar(x[i]);
}

} // namespace

// Treats base, span and curve as constant for the whole run, so it must not be used during a
// glide. The shape and the sign of the curve are tested once here instead of for each sample.
void CADSRModule::shapeRun(const float* x, float* out, int n) const {
    const float c = m_curve;
    const Float4 one = DSP::splat4(1.0f), vc = DSP::splat4(c);
    if (m_shape == shapeCubicBlend) {
        // A positive curve bends the segment below the straight line: with curve 1, phase 0.5
        // gives 0.5 + (0.125 - 0.5) = 0.125.
        if (c >= 0.0f) {
            shapeLanes(
                x, out, n, m_base, m_span, [&](Float4 v) { return v + vc * (v * v * v - v); },
                [c](float v) { return shapeCubicBlend(v, c); });
        } else {
            // A negative curve bends it above the line by mirroring the cubic: with curve -1,
            // phase 0.5 gives 1 - 0.125 = 0.875.
            const Float4 a = DSP::splat4(std::fabs(c));
            shapeLanes(
                x, out, n, m_base, m_span,
                [&](Float4 v) {
                    const Float4 y = one - v;
                    return v + a * ((one - y * y * y) - v);
                },
                [c](float v) { return shapeCubicBlend(v, c); });
        }
    } else if (m_shape == shapeRational) {
        // The same two directions in the rational shape: at phase 0.5, curve -1 gives 0.5 * 2 /
        // 1.5 = 0.667 and curve 1 gives 1 - 2 * 0.5 / 1.5 = 0.333.
        if (c < 0.0f) {
            const Float4 s = DSP::splat4(-c);
            shapeLanes(
                x, out, n, m_base, m_span, [&](Float4 v) { return v * (one + s) / (one + s * v); },
                [c](float v) { return shapeRational(v, c); });
        } else {
            shapeLanes(
                x, out, n, m_base, m_span,
                [&](Float4 v) {
                    const Float4 y = one - v;
                    return one - (one + vc) * y / (one + vc * y);
                },
                [c](float v) { return shapeRational(v, c); });
        }
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = m_base + m_span * m_shape(x[i], c);
    }
}

// Leaves the same state as the hold branch of step(), so block and single-sample processing can
// follow each other.
float CADSRModule::holdValue() {
    m_phase = 1.0;
    m_holding = true;
    m_output = m_base + m_span;
    return static_cast<float>(m_output);
}

// Fills the block by the cheapest route that fits at each point: a constant for a finished or held
// envelope, a vector run inside a steady segment, and step() for everything else, including
// segment changes and glides.
void CADSRModule::render(float* out, int n) {
    if (m_courseSteps >= 0 && n > 0)
        m_courseSteps += n;
    int i = 0;
    while (i < n) {
        if (inSteadyEnd()) {
            const auto v = static_cast<float>(m_output);
            for (; i < n; ++i)
                out[i] = v;
            return;
        }
        if (inSteadyHold()) {
            const float v = holdValue();
            for (; i < n; ++i)
                out[i] = v;
            return;
        }
        if (!inSteadySegment()) {
            out[i++] = step();
            continue;
        }
        // The phases first, then their values in one loop.
        float phases[kRunLength];
        const int limit = std::min(n - i, kRunLength);
        // Advances m_phase itself and returns how many phases it wrote; the loop continues from
        // that number, not from the limit.
        const int k = stepPhase(m_phase, m_phaseIncrement, limit, phases);
        shapeRun(phases, out + i, k);
        i += k;
        // Keeps m_output at the last value written, as step() would, for later calls that return
        // it.
        m_output = out[i - 1];
    }
}

// Moves on by n samples and returns the value of the last one, with the same course counting as
// render(). With n of 0 or less nothing moves and the current output is returned.
float CADSRModule::advance(int n) {
    if (n <= 0)
        return static_cast<float>(m_output);
    if (m_courseSteps >= 0)
        m_courseSteps += n;
    float value = 0.0f;
    int i = 0;
    while (i < n) {
        if (inSteadyEnd())
            return static_cast<float>(m_output);
        if (inSteadyHold())
            return holdValue();
        // With n = 64, up to 63 samples can be skipped this way, leaving one for step().
        if (i < n - 1 && inSteadySegment()) {
            // Values nobody reads: only the phase moves. The last sample of the call is always
            // computed, and a segment end is always taken by nextValue.
            i += stepPhase(m_phase, m_phaseIncrement, n - 1 - i);
            continue;
        }
        value = step();
        ++i;
    }
    return value;
}

// Compares settings, not position: stage, phase and output play no part. Values must match
// exactly, with no tolerance.
bool CADSRModule::hasSameCourse(const CADSRModule& o) const {
    for (int k = 0; k < 4; ++k)
        if (m_curves[k] != o.m_curves[k] || m_lengths[k] != o.m_lengths[k])
            return false;
    return m_shape == o.m_shape && m_curveType == o.m_curveType && m_startLevel == o.m_startLevel &&
           m_attackTime == o.m_attackTime && m_attackLevel == o.m_attackLevel && m_decayLevel == o.m_decayLevel &&
           m_decayTime == o.m_decayTime && m_sustainLevel == o.m_sustainLevel && m_sustainTime == o.m_sustainTime &&
           m_releaseTime == o.m_releaseTime && m_releaseLevel == o.m_releaseLevel && m_loop == o.m_loop &&
           m_hold == o.m_hold && m_sampleRate == o.m_sampleRate && m_timeScale == o.m_timeScale;
}

void CADSRModule::getState(float& phase, int32_t& stage) const {
    // Limited because m_phase can lie past 1 between the last sample of a segment and the next
    // step.
    phase = static_cast<float>(std::min(1.0, m_phase));
    stage = m_stage;
}

// Adds the times as set, before the time scale and the rounding to whole samples.
float CADSRModule::getTotalTimeMs() const {
    return m_attackTime + m_decayTime + m_sustainTime + m_releaseTime;
}

void CADSRModule::setStartLevel(float v) {
    m_startLevel = v;
    setUpTargets();
}
void CADSRModule::setAttackLevel(float v) {
    m_attackLevel = v;
    setUpTargets();
}
void CADSRModule::setDecayLevel(float v) {
    m_decayLevel = v;
    setUpTargets();
}
void CADSRModule::setSustainLevel(float v) {
    m_sustainLevel = v;
    setUpTargets();
}
void CADSRModule::setReleaseLevel(float v) {
    m_releaseLevel = v;
    setUpTargets();
}

void CADSRModule::recomputeLength(int k) {
    const float times[4] = {m_attackTime, m_decayTime, m_sustainTime, m_releaseTime};
    // Rounds down to whole samples: 1.5 ms at 44100 Hz is 66.15 and becomes 66, while 0.01 ms
    // becomes 0, an empty segment.
    m_lengths[k] = std::floor(static_cast<double>(times[k]) * 0.001 * m_sampleRate);
    setUpTargets();
}

void CADSRModule::setAttackTime(float ms) {
    m_attackTime = ms;
    recomputeLength(kAttack);
}
void CADSRModule::setDecayTime(float ms) {
    m_decayTime = ms;
    recomputeLength(kDecay);
}
void CADSRModule::setSustainTime(float ms) {
    m_sustainTime = ms;
    recomputeLength(kSustain);
}
void CADSRModule::setReleaseTime(float ms) {
    m_releaseTime = ms;
    recomputeLength(kRelease);
}

// Scales the curve by the segment's time: none up to 4 ms, half at 54 ms (50 / 100), and the full
// curve from 104 ms on.
float CADSRModule::scaledTailCurve(float c, float timeMs) const {
    const float t = timeMs - kTailCurveOffsetMs;
    if (t <= 0.0f)
        return 0.0f;
    if (t <= kTailCurveRangeMs)
        return c * t / kTailCurveRangeMs;
    return c;
}

void CADSRModule::setAttackCurve(float c) {
    // Type 1 stores half the curve, so 0.8 becomes 0.4. The type is read at this moment and
    // setCurveType does not convert stored curves, so set the type first and the curves after it.
    m_curves[kAttack] = m_curveType == 1 ? c * 0.5f : c;
    setUpTargets();
}

void CADSRModule::setDecayCurve(float c) {
    m_curves[kDecay] = m_curveType == 1 ? c * 0.5f : c;
    setUpTargets();
}

void CADSRModule::setSustainCurve(float c) {
    // Also depends on the sustain time at the moment of the call. A later setSustainTime does not
    // rescale the stored curve, so the time has to be set first. The release curve has the same
    // dependency on its own time.
    m_curves[kSustain] = scaledTailCurve(m_curveType == 1 ? c * 0.5f : c, m_sustainTime);
    setUpTargets();
}

void CADSRModule::setReleaseCurve(float c) {
    m_curves[kRelease] = scaledTailCurve(m_curveType == 1 ? c * 0.5f : c, m_releaseTime);
    setUpTargets();
}

void CADSRModule::setLoop(bool on) {
    m_loop = on;
    setUpTargets();
}

void CADSRModule::setHold(bool on) {
    m_courseSteps = -1;
    m_hold = on;
}

void CADSRModule::setCurveType(int type) {
    m_courseSteps = -1;
    m_curveType = type;
    m_shape = type == 1 ? shapeCubicBlend : shapeRational;
}

void CADSRModule::setSampleRate(int rate) {
    m_sampleRate = static_cast<float>(rate);
    // Lengths are counted in samples, so all four are derived again from the times in
    // milliseconds, which stay as they are.
    for (int k = kAttack; k <= kRelease; ++k)
        recomputeLength(k);
}

void CADSRModule::setTimeScale(float x, float factor) {
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // factors; the old scale then stays in force.
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return;
    // Positive and negative x mirror each other: with factor 1, x = 1 doubles the times, x = -1
    // halves them and x = 0 leaves them alone.
    const double scale = (x > 0.0f ? 1.0 + x : 1.0 / (1.0 - x)) * factor;
    m_courseSteps = -1;
    // Stored before the stage is checked, so an envelope that is not running uses the new scale
    // from its next trigger.
    m_timeScale = scale;
    if (m_stage < kAttack || m_stage > kRelease)
        return;
    // Handled separately because setUpTargets() returns early for a release begun by note-off and
    // would leave its speed unchanged.
    if (m_releaseStarted) {
        // The release runs from the note-off value; only its speed follows the new scale.
        m_segmentLength = lengthOf(kRelease);
        if (m_segmentLength <= 0.0)
            m_segmentLength = 1.0;
        m_phaseIncrement = 1.0 / m_segmentLength;
        return;
    }
    setUpTargets();
}
