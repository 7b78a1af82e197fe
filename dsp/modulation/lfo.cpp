// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/lfo.h"

#include <algorithm>
#include <climits>

namespace DSP::Generators {

namespace {

// Runs one generator in periods counted in whole samples and restarts it whenever the countdown
// reaches zero. Tempo, division and rate are stored by the setters; a synced rate is worked out
// from them at the next restart, or at once through applySyncRate. The settings are kept here as
// well as in the generator, so a replacement can be given the same ones.
constexpr double kSyncBeatFactors[8] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0};
constexpr float kDottedFactor = 1.5f;
constexpr float kTripletFactor = 0.6666667f;
constexpr int kSyncDivisionsPerGroup = 8;

} // namespace

LFO::LFO() : m_generator(std::make_unique<CSineOSC>()) {
    m_generator->setSampleRate(m_sampleRate);
    m_generator->setFrequency(m_rate);
    m_generator->setPhase(m_phase);
    updatePeriod();
}

std::unique_ptr<GeneratorBase> LFO::makeGenerator(int waveform) {
    switch (waveform) {
    case 1:
        return std::make_unique<CTriangleOSC>();
    case 2:
        return std::make_unique<CSawOSC>();
    case 3:
        return std::make_unique<CDoubleSineOSC>();
    case 4:
        return std::make_unique<CDoubleAbsSineOSC>();
    case 5:
        return std::make_unique<CRandomSqrOsc>();
    case 6:
        return std::make_unique<CRandomSqrTri>();
    default:
        return std::make_unique<CSineOSC>();
    }
}

void LFO::setWaveform(int waveform) {
    if (waveform == m_waveform) {
        return;
    }
    m_waveform = waveform;
    std::unique_ptr<GeneratorBase> generator = makeGenerator(waveform);
    // The sample rate goes first because setFrequency caps against it. The countdown is untouched,
    // so the new shape is restarted when the current period ends.
    generator->setSampleRate(m_sampleRate);
    generator->setFrequency(m_rate);
    generator->setPhase(m_phase);
    updatePeriod();
    m_generator = std::move(generator);
}

void LFO::setRate(double hz) {
    m_rate = hz;
    m_generator->setFrequency(hz);
    updatePeriod();
}

void LFO::setSampleRate(double rate) {
    if (!(rate > 0.0)) {
        return;
    }
    m_sampleRate = rate;
    m_generator->setSampleRate(rate);
}

void LFO::setPhase(float cycles) {
    m_phase = cycles;
    m_generator->setPhase(cycles);
}

void LFO::setTempo(double bpm) {
    m_tempo = std::clamp(bpm, kMinTempo, kMaxTempo);
}

void LFO::reseed() {
    m_generator->reseed();
}

void LFO::applySyncRate() {
    resynchronise();
    // No sample has been produced yet, so the full period is loaded; tick loads one less because
    // it delivers the first sample itself.
    m_countdown = m_period;
}

float LFO::tick() {
    if (m_countdown == 0) {
        resynchronise();
        m_countdown = m_period - 1;
    } else {
        --m_countdown;
    }
    return m_generator ? m_generator->tickFloat() : 0.0f;
}

void LFO::resynchronise() {
    if (m_syncDivision >= 1 && m_syncDivision <= 3 * kSyncDivisionsPerGroup) {
        const int group = (m_syncDivision - 1) / kSyncDivisionsPerGroup;
        // At 120 bpm, division 6 has factor 1 and gives 2 Hz, 14 is the same entry times 1.5 (3
        // Hz) and 22 times two thirds (1.33 Hz). Division 0 keeps the free rate.
        const double rate = m_tempo / 60.0 * kSyncBeatFactors[(m_syncDivision - 1) % kSyncDivisionsPerGroup];
        if (group == 0) {
            m_rate = rate;
        } else {
            m_rate = static_cast<float>(rate) * (group == 1 ? kDottedFactor : kTripletFactor);
        }
    }
    m_generator->setFrequency(m_rate);
    updatePeriod();
    m_generator->reset();
    m_generator->restartAtPhase(m_restartPhase);
    // Must come last: reset and restartAtPhase both drop a parked phase shift.
    m_generator->setPhase(m_phase);
    m_restartPhase = 0.0;
}

void LFO::updatePeriod() {
    // A rate of 0 (or one above the sample rate) would give no whole period: keep at least one
    // sample and at most the longest count the countdown holds.
    const double period = m_rate > 0.0 ? m_sampleRate / m_rate : static_cast<double>(INT_MAX);
    // The fraction is cut off: 44100 / 8 = 5512.5 gives 5512 samples.
    m_period = static_cast<int>(std::clamp(period, 1.0, static_cast<double>(INT_MAX)));
}

} // namespace DSP::Generators
