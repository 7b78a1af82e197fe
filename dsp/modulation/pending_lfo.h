// SPDX-License-Identifier: GPL-3.0-or-later
// LFO settings written by parameter changes on any thread and taken over by the audio thread
// at the start of its next block, so the oscillator itself is only ever touched there.
#pragma once

#include "dsp/modulation/modulation_oscillator.h"

#include <atomic>

class CPendingLfo {
public:
    // Any thread.
    void setRate(double hz) {
        rate.store(hz, std::memory_order_relaxed);
        dirty.store(true, std::memory_order_release);
    }
    // Fraction of a cycle.
    void setPhaseOffset(double cycles) {
        phase.store(cycles, std::memory_order_relaxed);
        dirty.store(true, std::memory_order_release);
    }
    void requestRestart() {
        restart.store(true, std::memory_order_relaxed);
        dirty.store(true, std::memory_order_release);
    }
    void setSampleRate(double rate) {
        sampleRate.store(rate, std::memory_order_relaxed);
        dirty.store(true, std::memory_order_release);
    }
    double getRate() const { return rate.load(std::memory_order_relaxed); }
    double getPhaseOffset() const { return phase.load(std::memory_order_relaxed); }

    // audio thread: a changed sample rate (which restarts the oscillator), then a requested
    // restart, then the phase offset and the rate.
    void apply(CModulationOscillator& lfo) {
        if (!dirty.exchange(false, std::memory_order_acquire)) {
            return;
        }
        const double sr = sampleRate.load(std::memory_order_relaxed);
        if (sr != lfo.getSampleRate()) {
            lfo.setSampleRate(sr);
        }
        if (restart.exchange(false, std::memory_order_relaxed)) {
            lfo.restart();
        }
        const double cycles = phase.load(std::memory_order_relaxed);
        if (cycles != lfo.getPhaseOffset()) {
            lfo.setPhaseOffset(cycles);
        }
        const double hz = rate.load(std::memory_order_relaxed);
        if (hz != lfo.getRate()) {
            lfo.setRate(hz);
        }
    }

private:
    std::atomic<double> rate{1.0};
    std::atomic<double> phase{0.0};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<bool> restart{false};
    std::atomic<bool> dirty{true};
};
