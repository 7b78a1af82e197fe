// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope generator of the voices and of the pad's modulation envelope: four curved
// segments between five levels, with hold, note-off response, loop, time scale and a glide
// towards values that change while a segment runs. Owned by value by its voice or pad.
#pragma once

#include "engine/voice/envelope.h"
#include "engine/voice/shape_curves.h"

#include <cstdint>

class CADSRModule : public Tovik::Tovik_EnvelopeDisplay_StateCallback, public IEnvelope {
public:
    enum Stage : int32_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kFinished = 5 };

    CADSRModule();

    // audio thread: note-on, always from the start value.
    void trigger();
    // audio thread: note-off.
    void release();
    // audio thread: finished, at the start value.
    void stop();
    // audio thread: one sample on.
    float nextValue() {
        if (m_courseSteps >= 0)
            ++m_courseSteps;
        return step();
    }
    // audio thread: the next n values into out, exactly as n calls of nextValue would give them.
    void render(float* out, int n);
    // audio thread: n samples on, returning the last value; the values before it are skipped,
    // not computed, and the envelope ends where n calls of nextValue would leave it.
    float advance(int n) override;

    float getStartValue() const override;
    float getValue() const override { return static_cast<float>(m_output); }
    void getState(float& phase, int32_t& stage) const override;

    // The samples since the trigger while nothing but time has moved the envelope: no setter,
    // release or stop since. -1 once something has. Two envelopes with the same settings and
    // the same count give the same values from there on.
    int64_t getCourseSteps() const { return m_courseSteps; }
    // Whether the settings that shape the course from a trigger are the same as other's.
    bool hasSameCourse(const CADSRModule& other) const;

    int32_t getStage() const { return m_stage; }
    // Any stage past the release counts as finished.
    bool isFinished() const { return m_stage >= 4; }
    float getTotalTimeMs() const;

    void setStartLevel(float v);
    void setAttackLevel(float v);
    void setDecayLevel(float v);
    void setSustainLevel(float v);
    void setReleaseLevel(float v);
    void setAttackTime(float ms);
    void setDecayTime(float ms);
    void setSustainTime(float ms);
    void setReleaseTime(float ms);
    void setAttackCurve(float c);
    void setDecayCurve(float c);
    void setSustainCurve(float c);
    void setReleaseCurve(float c);
    void setLoop(bool on);
    void setHold(bool on);
    bool getHold() const { return m_hold; }
    void setCurveType(int type);
    void setSampleRate(int rate);
    // Times are multiplied by (x > 0 ? 1 + x : 1 / (1 - x)) * factor; the owner passes
    // ValueForm::kTempoSyncReference / tempo as the factor for tempo sync. A factor that is not a
    // positive finite number keeps the previous scale, so a tempo of 0 never freezes the envelope.
    void setTimeScale(float x, float factor);
    double getTimeScale() const { return m_timeScale; }

    // Whether a note-off starts the release; the owner sets it.
    bool noteOffResponse = false;

    static constexpr float kGlideCoefficient = 0.005f;
    static constexpr float kDenormalGuard = 1e-19f;

private:
    float step();
    float level(int k) const;
    double lengthOf(int stage) const;
    // Lays stage k out into the running values (a new segment) or as glide targets.
    void setUpSegment(int k);
    void setUpTargets();
    void recomputeLength(int k);
    float currentSegmentValue() const;
    // Inside a segment, without glide or hold: each sample only moves the phase on.
    bool inSteadySegment() const {
        return !m_holding && m_stage >= kAttack && m_stage <= kRelease && m_phase < 1.0 && glideAtRest();
    }
    // Finished, with nothing gliding or held: every sample gives the same value and changes
    // nothing, so a run of them is skipped whole.
    bool inSteadyEnd() const { return isFinished() && !m_gliding && !m_holding && m_phase < 1.0; }
    // Waiting at the end of the sustain segment: every sample gives the same value.
    bool inSteadyHold() const {
        return m_stage == kSustain && m_hold && (m_phase >= 1.0 || m_holding) && glideAtRest();
    }
    // Not gliding, or gliding values that one more step leaves exactly where they are.
    bool glideAtRest() const {
        return !m_gliding || (glideStep(m_base, m_targetBase) == m_base && glideStep(m_span, m_targetSpan) == m_span &&
                              glideStep(m_curve, m_targetCurve) == m_curve);
    }
    static float glideStep(float v, float target) { return v + (kDenormalGuard + (target - v) * kGlideCoefficient); }
    // Enters the hold (as nextValue does) and returns its value.
    float holdValue();
    // base + span * shape for a run of phases.
    void shapeRun(const float* phases, float* out, int n) const;
    float scaledTailCurve(float c, float timeMs) const;

    ShapeFunction m_shape = shapeRational;
    bool m_releaseStarted = false;
    int32_t m_curveType = 0;
    float m_startLevel = 0.0f;
    float m_attackTime = 0.0f;
    float m_attackLevel = 1.0f;
    float m_decayLevel = 0.5f;
    float m_decayTime = 20.0f;
    float m_sustainLevel = 0.7f;
    float m_sustainTime = 100.0f;
    float m_releaseTime = 100.0f;
    float m_releaseLevel = 0.0f;
    bool m_loop = false;
    bool m_gliding = false;
    bool m_holding = false;
    bool m_hold = false;
    bool m_released = false;
    int32_t m_stage = kFinished;
    double m_phaseIncrement = 1.0;
    double m_phase = 0.0;
    double m_output = 0.0;
    float m_base = 0.0f, m_targetBase = 0.0f;
    float m_span = 0.0f, m_targetSpan = 0.0f;
    double m_segmentLength = 1.0;
    float m_curve = 0.0f, m_targetCurve = 0.0f;
    float m_curves[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double m_lengths[4] = {0.0, 882.0, 4410.0, 4410.0};
    float m_sampleRate = 44100.0f;
    double m_timeScale = 1.0;
    int64_t m_courseSteps = -1;
};
