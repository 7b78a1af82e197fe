// SPDX-License-Identifier: GPL-3.0-or-later
// The low-frequency oscillator behind the pad LFOs, the vibrato and the swept insert effects:
// eight waveforms, free or tempo-synced rate, a phase offset applied to the running cycle and a
// restart to the start state. Owned by value by each of those users.
#pragma once

#include "dsp/modulation/lcg_random.h"
#include "dsp/modulation/tempo_range.h"

// audio thread: tick and every setter allocate nothing.
class CModulationOscillator {
public:
    enum Waveform {
        kSine = 0,
        kTriangle = 1,
        kFallingSaw = 2,
        kDoubleSine = 3,
        kFoldedSine = 4,
        kSteppedRandom = 5,
        kRampedRandom = 6,
        kSquare = 7,
        kNone = -1,
    };

    using SyncFunction = double (*)(unsigned division, double bpm);

    static constexpr double kMinTempo = DSP::kMinSyncTempo;
    static constexpr double kMaxTempo = DSP::kMaxSyncTempo;

    static constexpr std::uint32_t kRandomSeed = 3402002463u;      // 0xCAC6701F
    static constexpr std::uint32_t kRandomMultiplier = 778599259u; // 0x2E687B5B

    CModulationOscillator();

    void setWaveform(int waveform);
    int getWaveform() const { return m_waveform; }
    double tick() { return (this->*m_tick)(); }
    // n ticks (n > 0) for a reader of the last value only, returning it. The sines turn by n
    // times their angle in one rotation, which differs from n single rotations only by
    // rounding (far below single precision, even after hours); the other waveforms take the
    // n steps of tick, bit for bit.
    double tickMany(int n);
    // tickMany takes its n steps one by one as tick does, the sines too: the reference the
    // rotation by n angles is measured against.
    void setSerialSteps(bool on) { m_serialSteps = on; }

    void setRate(double hz);
    double getRate() const { return m_rate; }
    void setSyncDivision(unsigned division);
    unsigned getSyncDivision() const { return m_syncDivision; }
    void setTempo(double bpm);
    double getTempo() const { return m_tempo; }
    void setSampleRate(double rate);
    double getSampleRate() const { return m_sampleRate; }

    void restart();
    // restart, and the random waveforms draw their sequence from its first value again.
    void restartFromStart();
    void restartIfSynced();
    void setPhaseOffset(double cycles);
    double getPhaseOffset() const { return m_phaseOffset; }
    void setSyncFunction(SyncFunction function);

    static double defaultSyncRate(unsigned division, double bpm);

private:
    // A sine by rotation of (x, y); its phase offset moves the state along the circle.
    struct Rotator {
        // The rotation by n angles, for the run lengths read most recently.
        struct Turn {
            int n = 0; // 0: none computed
            double c = 1, s = 0;
        };
        double w = 0;
        double cw = 0, sw = 0;
        double x = 0, y = -1;
        double lastOffset = 0;
        double xs = 0, ys = -1;
        Turn turns[2];
        int nextTurn = 0;
        void setAngle(double angle);
        void restart();
        void step(bool fromShifted);
        // n steps (n > 1) as one rotation by n w.
        void turn(int n, bool fromShifted);
        // Returns true when the state moved.
        bool applyOffset(double offset);
    };

    void updateRate();
    void restartState();
    void applyPhaseOffset();
    double nextRandom() { return m_random.nextDouble(); }

    double tickSilent();
    double tickSine();
    double tickTriangle();
    double tickFallingSaw();
    double tickDoubleSine();
    double tickFoldedSine();
    double tickSteppedRandom();
    double tickRampedRandom();
    double tickSquare();

    double m_sampleRate = 44100.0;
    double m_rate = 10.0;
    unsigned m_syncDivision = 0;
    double m_tempo = 120.0;
    double m_phaseOffset = 0.0;
    bool m_jumpPending = false;
    bool m_serialSteps = false;

    Rotator m_rotator[2]; // sine, double and folded sine
    double m_triValue = 0, m_triDirection = 1, m_triStep = 0, m_triPhase = 0;
    double m_triShiftedValue = 0, m_triShiftedDirection = 1;
    double m_sawPhase = 0, m_sawIncrement = 0, m_sawLastOffset = 0, m_sawShiftedPhase = 0;
    double m_randPhase = 0, m_randIncrement = 0, m_randHeld = 0, m_randTarget = 0, m_randDelta = 0;
    float m_squarePhase = 0, m_squareIncrement = 0;

    int m_waveform = kNone;
    double (CModulationOscillator::*m_tick)() = &CModulationOscillator::tickSilent;
    SyncFunction m_syncFunction = &CModulationOscillator::defaultSyncRate;
    DSP::CLcgRandom m_random{kRandomSeed, kRandomMultiplier};
};

// Note lengths of the loop display and the multimode delay: index 1 is four bars, each further
// index halves it (to 1/256 at index 11); other indices give one bar. 0 BPM gives 0.
float noteLengthToMs(float bpm, unsigned index);
int noteLengthToSamples(float bpm, unsigned index, float sampleRate);
