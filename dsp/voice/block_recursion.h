// SPDX-License-Identifier: GPL-3.0-or-later
// A linear recursion of up to three states at fixed coefficients, run four samples per step:
// the states jump four samples at once, so the serial chain a sample waits on is a quarter as
// long, and the four outputs are formed from the states and inputs side by side. The voice
// filter's linear forms run on it between coefficient changes; one object per prepared set.
#pragma once

#include "dsp/core/float4.h"

namespace DSP {

using Float8 = float __attribute__((vector_size(32)));

// One sample of the recursion: v' = M v + N x, and the output is the first state of v'. States
// it leaves alone have an identity row.
struct LinearRecursion {
    double M[3][3];
    double N[3];
};

// audio thread: prepare and run allocate nothing.
class CBlockRecursion {
public:
    static constexpr int kStep = 4;
    static constexpr int kCoefficients = 14;

    void prepare(const LinearRecursion& r);
    // Runs the whole steps of x in place, adding inputOffset to every input; state holds v and
    // is carried on. Returns the samples done (count rounded down to a whole step).
    int run(float* state, float* x, int count, float inputOffset) const;
    // Two channels with the same coefficients in one loop: their chains run side by side. With
    // gains, output i of a is multiplied by gains[i] * gainA as it is stored, of b by
    // gains[i] * gainB.
    int runPair(float* stateA, float* a, float* stateB, float* b, int count, float inputOffset,
                const float* gains = nullptr, float gainA = 1.0f, float gainB = 1.0f) const;

private:
    // The four outputs of a step are the first state as it was plus the change from each state
    // (3) and each input (4); the states four samples on are v plus the change from each state
    // (3) and each input (4), in lanes 0 to 2. In that order, each in both halves: the two
    // channels of runPair take them from one read.
    Float8 m_coefficients[kCoefficients];
};

} // namespace DSP
