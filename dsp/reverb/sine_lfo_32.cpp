// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/sine_lfo_32.h"

#include <cmath>

namespace {
// The oscillator's increment uses pi rounded to single precision.
constexpr double kPiFloat = static_cast<double>(3.1415927f);
constexpr double kDefaultRate = 44100.0;
} // namespace

void CSineLFO_32::init(double rate, double hz, double phase) {
    // A rate of 1 or less falls back to 44100, since recompute divides by it.
    sampleRate = rate > 1.0 ? rate : kDefaultRate;
    frequency = hz;
    startPhase = phase;
    dirty = 1;
}

void CSineLFO_32::setSampleRate(double rate) {
    if (rate > 1.0)
        sampleRate = rate;
    // A rejected rate still restarts the sine.
    dirty = 1;
}

void CSineLFO_32::setFrequency(double hz) {
    if (hz > 0.0)
        frequency = hz;
    dirty = 1;
}

void CSineLFO_32::recompute() {
    increment = 2.0 * frequency * kPiFloat / sampleRate;
    k = 2.0 * std::cos(increment);
    // The states stand one and two steps before the start phase, so the first step returns
    // sin(startPhase). With phase 0 and increment w they are -sin(w) and -sin(2w), and 2cos(w)
    // times the first minus the second is 0.
    y1 = std::sin(startPhase - increment);
    y2 = std::sin(startPhase - 2.0 * increment);
    dirty = 0;
}

double CSineLFO_32::step() {
    if (dirty)
        recompute();
    const double y = k * y1 - y2;
    y2 = y1;
    y1 = y;
    lastOutput = y;
    return y;
}
