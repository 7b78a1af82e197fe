// SPDX-License-Identifier: GPL-3.0-or-later
// The LFO that draws a pad LFO's shape in the editor: one generator of the chosen waveform,
// restarted at the start of every period so that each drawn cycle lines up with the period.
// Owned by the LFO display; a waveform change replaces the generator (not on the audio thread).
#pragma once

#include "dsp/modulation/generators.h"
#include "dsp/modulation/tempo_range.h"

#include <memory>

namespace DSP::Generators {

class LFO {
public:
    static constexpr double kMinTempo = kMinSyncTempo;
    static constexpr double kMaxTempo = kMaxSyncTempo;

    LFO();
    virtual ~LFO() = default;

    // Allocates the new generator.
    void setWaveform(int waveform);
    int getWaveform() const { return m_waveform; }
    void setRate(double hz);
    double getRate() const { return m_rate; }
    void setSampleRate(double rate);
    void setPhase(float cycles);
    void setSyncDivision(int division) { m_syncDivision = division; }
    void setTempo(double bpm);
    void reseed();
    void applySyncRate();
    int getPeriod() const { return m_period; }

    float tick();

private:
    static std::unique_ptr<GeneratorBase> makeGenerator(int waveform);
    void resynchronise();
    void updatePeriod();

    int m_countdown = 0;
    double m_sampleRate = 44100.0;
    double m_rate = 10.0;
    int m_waveform = 0;
    int m_syncDivision = 0;
    double m_tempo = 10.0;
    double m_restartPhase = 0.0;
    std::unique_ptr<GeneratorBase> m_generator;
    float m_phase = 0.0f;
    int m_period = 0;
};

} // namespace DSP::Generators
