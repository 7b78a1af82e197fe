// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
#include "tests/engine/voice/reference_voice/adsr_module.h"

#include <algorithm>
#include <cmath>

namespace VoiceReference {

namespace {

// Below this many milliseconds the attack is skipped and the envelope starts in the decay.
constexpr float kMinAttackMs = 1.0f;
// Sustain and release curves fade in over the first 100 ms above 4 ms of segment time.
constexpr float kTailCurveOffsetMs = 4.0f;
constexpr float kTailCurveRangeMs = 100.0f;

} // namespace

// Depends on the members' default initialisers, since getStartValue() reads the attack length and
// levels before any setter has run.
CADSRModule::CADSRModule() {
    m_output = getStartValue();
}

// Segment k runs from level(k) to level(k + 1), so the stage number doubles as the index of its
// start level. Any k outside 0 to 3 gives the release level, the end point of the last segment.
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

// The scale is applied on reading, so m_lengths stays in unscaled samples and a new time scale
// needs no recomputation. The result may be fractional.
double CADSRModule::lengthOf(int stage) const {
    return m_lengths[stage] * m_timeScale;
}

// Loads a segment's exact values and restarts its phase, unlike setUpTargets(), which keeps the
// phase and lets nextValue() glide to the new values.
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

void CADSRModule::setUpTargets() {
    // A release begun by note-off starts from a captured value, not from level(k); gliding to the
    // stage's levels would pull it off that path.
    if (m_stage < kAttack || m_stage > kRelease || m_releaseStarted)
        return;
    const int k = m_stage;
    m_targetBase = level(k);
    m_targetSpan = level(k + 1) - level(k);
    m_targetCurve = m_curves[k];
    // The length changes at once, without a glide. As m_phase is a fraction, only the remaining
    // speed changes: at phase 0.5, a new length of 200 leaves 100 samples.
    m_segmentLength = lengthOf(k);
    if (m_segmentLength <= 0.0)
        m_segmentLength = 1.0;
    m_phaseIncrement = 1.0 / m_segmentLength;
    m_gliding = true;
}

float CADSRModule::currentSegmentValue() const {
    // The increment can carry the phase past 1 (length 2.5 gives 0.4, 0.8, 1.2), so it is clamped
    // before shaping.
    return m_base + m_span * m_shape(static_cast<float>(std::min(1.0, m_phase)), m_curve);
}

float CADSRModule::getStartValue() const {
    return m_lengths[kAttack] != 0.0 ? m_startLevel : m_attackLevel;
}

void CADSRModule::trigger() {
    m_output = getStartValue();
    m_stage = m_attackTime < kMinAttackMs ? kDecay : kAttack;
    setUpSegment(m_stage);
    m_holding = m_released = m_releaseStarted = m_gliding = false;
}

void CADSRModule::release() {
    // Set before the early return, so a looping envelope that ignores note-off still finishes
    // after its release instead of starting again.
    m_released = true;
    if (!noteOffResponse || m_stage >= kRelease)
        return;
    m_releaseStarted = true;
    // Must be read before the base, span, curve and phase below are overwritten; starting the
    // release from it avoids a jump.
    const float v = currentSegmentValue();
    m_base = v;
    m_span = m_releaseLevel - v;
    m_curve = m_curves[kRelease];
    m_segmentLength = lengthOf(kRelease);
    m_phase = 0.0;
    m_phaseIncrement = m_segmentLength > 0.0 ? 1.0 / m_segmentLength : 1.0;
    m_holding = m_gliding = false;
    m_stage = kRelease;
}

void CADSRModule::stop() {
    m_stage = kFinished;
    m_phase = 0.0;
    m_holding = m_released = m_releaseStarted = false;
    m_output = getStartValue();
}

float CADSRModule::nextValue() {
    if (m_gliding) {
        // One-pole glide, one step per sample, towards the values setUpTargets() stored.
        m_base += kDenormalGuard + (m_targetBase - m_base) * kGlideCoefficient;
        m_span += kDenormalGuard + (m_targetSpan - m_span) * kGlideCoefficient;
        m_curve += kDenormalGuard + (m_targetCurve - m_curve) * kGlideCoefficient;
    }
    if (m_phase >= 1.0 || m_holding) {
        if (m_stage == kSustain && m_hold) {
            // Pinned at the end of the sustain; the glide above still runs, so level changes are
            // heard while holding.
            m_phase = 1.0;
            m_holding = true;
            m_output = m_base + m_span;
            return static_cast<float>(m_output);
        }
        if (m_stage == kRelease)
            m_stage = (m_loop && !m_released) ? kAttack : kFinished;
        else if (m_stage >= kAttack && m_stage < kRelease)
            ++m_stage;
        // Taken before setUpSegment() replaces the base and span; once finished, this end value is
        // what later calls keep returning.
        m_output = m_base + m_span;
        m_phase = 0.0;
        if (m_stage <= kRelease)
            setUpSegment(m_stage);
        m_gliding = false;
    }
    if (isFinished())
        return static_cast<float>(m_output);
    m_phase = std::min(1.0, m_phase);
    const float value = currentSegmentValue();
    m_output = value;
    // Advanced after the value is read: a length of 4 gives phases 0, 0.25, 0.5 and 0.75, and the
    // next segment supplies the following sample.
    m_phase += m_phaseIncrement;
    return value;
}

float CADSRModule::advance(int n) {
    if (n <= 0)
        return static_cast<float>(m_output);
    float value = 0.0f;
    for (int i = 0; i < n; ++i)
        value = nextValue();
    return value;
}

void CADSRModule::getState(float& phase, int32_t& stage) const {
    phase = static_cast<float>(std::min(1.0, m_phase));
    stage = m_stage;
}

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
    // The order must match the stage numbers, because k indexes both this array and m_lengths.
    const float times[4] = {m_attackTime, m_decayTime, m_sustainTime, m_releaseTime};
    // Whole samples, rounded down: 0.5 ms at 44100 Hz is 22.05, stored as 22. Times shorter than
    // one sample become 0, an empty segment.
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

// For c = 0.8, a time of 54 ms gives t = 50 and returns 0.4; from 104 ms on, c is returned
// unchanged.
float CADSRModule::scaledTailCurve(float c, float timeMs) const {
    const float t = timeMs - kTailCurveOffsetMs;
    if (t <= 0.0f)
        return 0.0f;
    if (t <= kTailCurveRangeMs)
        return c * t / kTailCurveRangeMs;
    return c;
}

void CADSRModule::setAttackCurve(float c) {
    m_curves[kAttack] = m_curveType == 1 ? c * 0.5f : c;
    setUpTargets();
}

void CADSRModule::setDecayCurve(float c) {
    m_curves[kDecay] = m_curveType == 1 ? c * 0.5f : c;
    setUpTargets();
}

void CADSRModule::setSustainCurve(float c) {
    // The curve type and sustain time are read only here, so set both first; changing them later
    // does not rescale the stored curve.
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
    m_hold = on;
}

void CADSRModule::setCurveType(int type) {
    m_curveType = type;
    m_shape = type == 1 ? shapeCubicBlend : shapeRational;
}

void CADSRModule::setSampleRate(int rate) {
    m_sampleRate = static_cast<float>(rate);
    for (int k = kAttack; k <= kRelease; ++k)
        recomputeLength(k);
}

void CADSRModule::setTimeScale(float x, float factor) {
    // Written as a negated test so that NaN is rejected along with zero and negative factors.
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return;
    // Symmetric around x = 0: with factor 1, x = 1 doubles the lengths and x = -1 halves them. The
    // divisor is at least 1 for x at or below 0.
    const double scale = (x > 0.0f ? 1.0 + x : 1.0 / (1.0 - x)) * factor;
    m_timeScale = scale;
    if (m_stage < kAttack || m_stage > kRelease)
        return;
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

} // namespace VoiceReference
