// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/block_recursion.h"

#include <cstring>

namespace DSP {

namespace {

template <int L> inline Float4 lane(Float4 v) {
    return __builtin_shufflevector(v, v, L, L, L, L);
}

using Matrix = double[3][3];

// r M, for a row r.
inline void rowTimes(const double* r, const Matrix& M, double* out) {
    out[0] = r[0] * M[0][0] + r[1] * M[1][0] + r[2] * M[2][0];
    out[1] = r[0] * M[0][1] + r[1] * M[1][1] + r[2] * M[2][1];
    out[2] = r[0] * M[0][2] + r[1] * M[1][2] + r[2] * M[2][2];
}

// M c, for a column c.
inline void timesColumn(const Matrix& M, const double* c, double* out) {
    out[0] = M[0][0] * c[0] + M[0][1] * c[1] + M[0][2] * c[2];
    out[1] = M[1][0] * c[0] + M[1][1] * c[1] + M[1][2] * c[2];
    out[2] = M[2][0] * c[0] + M[2][1] * c[1] + M[2][2] * c[2];
}

// One step of four samples: the outputs go to out, the states four samples on are returned.
// Outputs and states are formed as what they were plus a change, so that the change's terms
// keep their own precision when the recursion moves slowly (a low cut-off); the sums are
// paired so that the chain from one step's states to the next is one product and two sums.
struct Step {
    const Float4* outFromState;
    const Float4* outFromInput;
    const Float4* nextFromState;
    const Float4* nextFromInput;

    inline Float4 operator()(Float4 v, Float4 x, float* out) const {
        const Float4 x0 = lane<0>(x), x1 = lane<1>(x), x2 = lane<2>(x), x3 = lane<3>(x);
        const Float4 outIn =
            (outFromInput[0] * x0 + outFromInput[1] * x1) + (outFromInput[2] * x2 + outFromInput[3] * x3);
        const Float4 nextIn =
            (nextFromInput[0] * x0 + nextFromInput[1] * x1) + (nextFromInput[2] * x2 + nextFromInput[3] * x3);
        const Float4 v0 = lane<0>(v), v1 = lane<1>(v), v2 = lane<2>(v);
        store4(out, v0 + (outIn + (outFromState[0] * v0 + outFromState[1] * v1 + outFromState[2] * v2)));
        return (nextFromState[0] * v0 + nextFromState[1] * v1) + (nextFromState[2] * v2 + (v + nextIn));
    }
};

using Float8 = float __attribute__((vector_size(32)));

// The same step for two channels at once, one in each half of eight lanes: on processors with
// 256-bit registers each operation serves both channels; elsewhere the halves run as two
// four-lane operations, as the channels did side by side. The arithmetic of each lane is the
// four-lane step's either way.
// Inlined into one copy for processors with 256-bit registers and one for the others, chosen at
// the first call (not by a load-time resolver, which runs before a sanitizer's runtime is up).
__attribute__((always_inline)) inline void pairSteps(const Float4* coefficients, float* stateA, float* a, float* stateB,
                                                     float* b, int done, float inputOffset, const float* gains,
                                                     float gainA, float gainB) {
    Float8 k[14];
    for (int i = 0; i < 14; ++i)
        k[i] = __builtin_shufflevector(coefficients[i], coefficients[i], 0, 1, 2, 3, 0, 1, 2, 3);
    const Float8* outFromState = k;
    const Float8* outFromInput = k + 3;
    const Float8* nextFromState = k + 7;
    const Float8* nextFromInput = k + 10;
    const Float8 offset = {inputOffset, inputOffset, inputOffset, inputOffset,
                           inputOffset, inputOffset, inputOffset, inputOffset};
#define CORVANE_LANE(v, l) __builtin_shufflevector(v, v, l, l, l, l, l + 4, l + 4, l + 4, l + 4)
    Float8 v = {stateA[0], stateA[1], stateA[2], 0.0f, stateB[0], stateB[1], stateB[2], 0.0f};
    for (int i = 0; i < done; i += CBlockRecursion::kStep) {
        const Float8 x = __builtin_shufflevector(load4(a + i), load4(b + i), 0, 1, 2, 3, 4, 5, 6, 7) + offset;
        const Float8 x0 = CORVANE_LANE(x, 0), x1 = CORVANE_LANE(x, 1), x2 = CORVANE_LANE(x, 2), x3 = CORVANE_LANE(x, 3);
        const Float8 outIn =
            (outFromInput[0] * x0 + outFromInput[1] * x1) + (outFromInput[2] * x2 + outFromInput[3] * x3);
        const Float8 nextIn =
            (nextFromInput[0] * x0 + nextFromInput[1] * x1) + (nextFromInput[2] * x2 + nextFromInput[3] * x3);
        const Float8 v0 = CORVANE_LANE(v, 0), v1 = CORVANE_LANE(v, 1), v2 = CORVANE_LANE(v, 2);
        const Float8 y = v0 + (outIn + (outFromState[0] * v0 + outFromState[1] * v1 + outFromState[2] * v2));
        Float4 ya = __builtin_shufflevector(y, y, 0, 1, 2, 3), yb = __builtin_shufflevector(y, y, 4, 5, 6, 7);
        if (gains) {
            const Float4 g = load4(gains + i);
            ya *= g * splat4(gainA);
            yb *= g * splat4(gainB);
        }
        store4(a + i, ya);
        store4(b + i, yb);
        v = (nextFromState[0] * v0 + nextFromState[1] * v1) + (nextFromState[2] * v2 + (v + nextIn));
    }
#undef CORVANE_LANE
    for (int c = 0; c < 3; ++c) {
        stateA[c] = v[c];
        stateB[c] = v[c + 4];
    }
}

__attribute__((target("avx"))) void pairStepsWide(const Float4* coefficients, float* stateA, float* a, float* stateB,
                                                  float* b, int done, float inputOffset, const float* gains,
                                                  float gainA, float gainB) {
    pairSteps(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

void pairStepsPlain(const Float4* coefficients, float* stateA, float* a, float* stateB, float* b, int done,
                    float inputOffset, const float* gains, float gainA, float gainB) {
    pairSteps(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

void runPairSteps(const Float4* coefficients, float* stateA, float* a, float* stateB, float* b, int done,
                  float inputOffset, const float* gains, float gainA, float gainB) {
    static const bool wide = __builtin_cpu_supports("avx");
    (wide ? pairStepsWide : pairStepsPlain)(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

inline Float4 loadState(const float* s) {
    return Float4{s[0], s[1], s[2], 0.0f};
}

inline void storeState(float* s, Float4 v) {
    s[0] = v[0];
    s[1] = v[1];
    s[2] = v[2];
}

} // namespace

void CBlockRecursion::prepare(const LinearRecursion& r) {
    const auto& M = r.M;
    // powers[i][k] = e_i M^(k+1): row i of M^(k+1), so powers[0] gives the output k + 1 samples
    // on from the states and powers[.][3] is M^4; columns[m] = M^m N, the states m samples
    // after an input.
    double powers[3][kStep][3];
    double columns[kStep][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            powers[i][0][j] = M[i][j];
        columns[0][i] = r.N[i];
    }
    for (int k = 1; k < kStep; ++k) {
        for (int i = 0; i < 3; ++i)
            rowTimes(powers[i][k - 1], M, powers[i][k]);
        timesColumn(M, columns[k - 1], columns[k]);
    }
    const auto& rows = powers[0];
    auto f = [](double v) { return static_cast<float>(v); };
    Float4* k = m_coefficients;
    // The changes over 1 to 4 samples of the first state, from each state.
    k[0] = Float4{f(rows[0][0] - 1.0), f(rows[1][0] - 1.0), f(rows[2][0] - 1.0), f(rows[3][0] - 1.0)};
    k[1] = Float4{f(rows[0][1]), f(rows[1][1]), f(rows[2][1]), f(rows[3][1])};
    k[2] = Float4{f(rows[0][2]), f(rows[1][2]), f(rows[2][2]), f(rows[3][2])};
    // The outputs from each input: the impulse response, later inputs later.
    const double h[kStep] = {columns[0][0], columns[1][0], columns[2][0], columns[3][0]};
    k[3] = Float4{f(h[0]), f(h[1]), f(h[2]), f(h[3])};
    k[4] = Float4{0.0f, f(h[0]), f(h[1]), f(h[2])};
    k[5] = Float4{0.0f, 0.0f, f(h[0]), f(h[1])};
    k[6] = Float4{0.0f, 0.0f, 0.0f, f(h[0])};
    // The changes of the states over four samples, from each state; then from each input.
    const double* fourth[3] = {powers[0][3], powers[1][3], powers[2][3]};
    k[7] = Float4{f(fourth[0][0] - 1.0), f(fourth[1][0]), f(fourth[2][0]), 0.0f};
    k[8] = Float4{f(fourth[0][1]), f(fourth[1][1] - 1.0), f(fourth[2][1]), 0.0f};
    k[9] = Float4{f(fourth[0][2]), f(fourth[1][2]), f(fourth[2][2] - 1.0), 0.0f};
    for (int j = 0; j < kStep; ++j) {
        const double* c = columns[kStep - 1 - j];
        k[10 + j] = Float4{f(c[0]), f(c[1]), f(c[2]), 0.0f};
    }
}

int CBlockRecursion::run(float* state, float* x, int count, float inputOffset) const {
    const int done = count - count % kStep;
    const Float4 offset = splat4(inputOffset);
    const Step step{m_coefficients, m_coefficients + 3, m_coefficients + 7, m_coefficients + 10};
    Float4 v = loadState(state);
    for (int i = 0; i < done; i += kStep)
        v = step(v, load4(x + i) + offset, x + i);
    storeState(state, v);
    return done;
}

int CBlockRecursion::runPair(float* stateA, float* a, float* stateB, float* b, int count, float inputOffset,
                             const float* gains, float gainA, float gainB) const {
    const int done = count - count % kStep;
    runPairSteps(m_coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
    return done;
}

} // namespace DSP
