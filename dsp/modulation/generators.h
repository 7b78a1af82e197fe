// SPDX-License-Identifier: GPL-3.0-or-later
// The second oscillator family, with virtual operations: a sine (the ring modulator's carrier)
// and the triangle, saw, double-sine and random shapes that the LFO display draws through
// DSP::Generators::LFO. Each generator is owned by the one object that ticks it.
#pragma once

#include "dsp/modulation/lcg_random.h"

namespace DSP::Generators {

// audio thread: ticking and the setters allocate nothing.
class GeneratorBase {
public:
    virtual ~GeneratorBase() = default;
    virtual void setSampleRate(double rate);
    virtual double getSampleRate() const { return m_sampleRate; }
    virtual void update() {}
    // Frequencies are kept 10 Hz below half the sample rate.
    virtual void setFrequency(double hz);
    virtual double getFrequency() const { return m_frequency; }
    virtual double tickDouble() = 0;
    virtual float tickFloat() = 0;
    virtual void fillFloat(float* out, int count);
    virtual void fillDouble(double* out, int count);
    virtual void reset() {}
    virtual void reseed() {}
    virtual void setPhase(double cycles) { m_phaseOffset = cycles; }
    virtual void restartAtPhase(double /*cycles*/) {}

protected:
    double limitFrequency(double hz) const;

    double m_phaseOffset = 0.0;
    double m_sampleRate = 44100.0;
    double m_frequency = 100.0;
};

// A rotating-vector sine; single- and double-precision states run side by side.
class CSineOSC : public GeneratorBase {
public:
    CSineOSC();
    void update() override;
    double tickDouble() override;
    float tickFloat() override;
    void reset() override;
    void setPhase(double cycles) override;
    void restartAtPhase(double cycles) override;

private:
    float m_cosF = 1.0f, m_sinF = 0.0f;
    float m_xF = 0.0f, m_yF = -1.0f;
    double m_cosD = 1.0, m_sinD = 0.0;
    double m_xD = 0.0, m_yD = -1.0;
    bool m_pending = false;
    double m_xShifted = 0.0, m_yShifted = -1.0;
    double m_lastOffset = 0.0;
};

class CTriangleOSC : public GeneratorBase {
public:
    CTriangleOSC() { update(); }
    void update() override;
    double tickDouble() override;
    float tickFloat() override;
    void reset() override;
    void setPhase(double cycles) override;
    void restartAtPhase(double cycles) override;

private:
    void setFromAngle(double angle, float& value, float& direction) const;
    double angleOf(float value, float direction) const;

    float m_value = 0.0f, m_direction = 1.0f, m_step = 0.0f;
    double m_sawPhase = 0.0;
    bool m_pending = false;
    float m_shiftedValue = 0.0f, m_shiftedDirection = 1.0f;
    double m_lastOffset = 0.0;
};

class CSawOSC : public GeneratorBase {
public:
    CSawOSC() { update(); }
    void update() override;
    double tickDouble() override;
    float tickFloat() override;
    void reset() override;
    void setPhase(double cycles) override;
    void restartAtPhase(double cycles) override;

private:
    double m_phase = 0.0, m_increment = 0.0;
    bool m_pending = false;
    double m_shiftedPhase = 0.0;
    double m_lastOffset = 0.0;
};

// The mean of a sine and its octave.
class CDoubleSineOSC : public GeneratorBase {
public:
    CDoubleSineOSC();
    void setSampleRate(double rate) override;
    void update() override;
    void setFrequency(double hz) override;
    double tickDouble() override;
    float tickFloat() override;
    void reset() override;
    void setPhase(double cycles) override;
    void restartAtPhase(double cycles) override;

protected:
    CSineOSC m_first, m_second;
};

// The folded sine: the negative half comes back up at half height, so it never goes below 0.
class CDoubleAbsSineOSC : public CDoubleSineOSC {
public:
    double tickDouble() override;
    float tickFloat() override;
};

// Random values held for a quarter cycle each.
class CRandomSqrOsc : public GeneratorBase {
public:
    static constexpr std::uint32_t kSeed = 3402002463u;      // 0xCAC6701F
    static constexpr std::uint32_t kMultiplier = 778599259u; // 0x2E687B5B

    CRandomSqrOsc() { update(); }
    void update() override;
    double tickDouble() override { return tickFloat(); }
    float tickFloat() override;
    void reset() override;
    void reseed() override;
    void restartAtPhase(double cycles) override { m_phase = static_cast<float>(cycles); }

private:
    CLcgRandom m_random{kSeed, kMultiplier};
    float m_phase = 0.0f, m_increment = 0.0f;
    float m_held = 0.0f;
};

// Random values joined by straight ramps, a new one each quarter cycle.
class CRandomSqrTri : public GeneratorBase {
public:
    static constexpr std::uint32_t kSeed = 4293315673u;       // 0xFFE6CC59
    static constexpr std::uint32_t kMultiplier = 2535916237u; // 0x972702CD

    CRandomSqrTri() { update(); }
    void update() override;
    double tickDouble() override { return tickFloat(); }
    float tickFloat() override;
    void reset() override;
    void reseed() override;
    void restartAtPhase(double cycles) override { m_phase = static_cast<float>(cycles); }

private:
    CLcgRandom m_random{kSeed, kMultiplier};
    float m_phase = 0.0f, m_increment = 0.0f;
    float m_target = 0.0f, m_delta = 0.0f;
};

} // namespace DSP::Generators
