// SPDX-License-Identifier: GPL-3.0-or-later
// The recursive sine oscillator (y = k·y1 − y2) that sweeps the taps of the modulated stereo delay.
// Any change of rate or frequency restarts the sine at its start phase on the next step.
#pragma once

#include <cstdint>

struct CSineLFO_32 {
    double sampleRate = 44100.0;
    double frequency = 1.0;
    double startPhase = 0.0;
    double increment = 0.0;
    double k = 0.0;
    double lastOutput = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    std::uint8_t dirty = 1;

    void init(double rate, double hz, double phase);
    void setSampleRate(double rate);
    void setFrequency(double hz);
    // The next step starts the sine again at its start phase.
    void restart() {
        lastOutput = 0.0;
        dirty = 1;
    }
    // audio thread
    double step();

private:
    void recompute();
};
