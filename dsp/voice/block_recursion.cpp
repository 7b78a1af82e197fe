// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/block_recursion.h"

#include <cstring>

namespace DSP {

namespace {

template <int L> inline Float4 lane(Float4 v) {
    return __builtin_shufflevector(v, v, L, L, L, L);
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

// The same step for two channels at once, one in each half of eight lanes: on processors with
// 256-bit registers each operation serves both channels; elsewhere the halves run as two
// four-lane operations, as the channels did side by side. The arithmetic of each lane is the
// four-lane step's either way.
// Inlined into one copy for processors with 256-bit registers and one for the others, chosen at
// the first call (not by a load-time resolver, which runs before a sanitizer's runtime is up).
__attribute__((always_inline)) inline void pairSteps(const Float8* coefficients, float* stateA, float* a, float* stateB,
                                                     float* b, int done, float inputOffset, const float* gains,
                                                     float gainA, float gainB) {
    // The coefficients in the order of m_coefficients: outputs from the states (0 to 2) and the
    // inputs (3 to 6), states from the states (7 to 9) and the inputs (10 to 13). They are read
    // where they are used: the loop has no registers to keep fourteen, and a product can take
    // one from memory.
    const Float8* k = coefficients;
    const Float8 offset = {inputOffset, inputOffset, inputOffset, inputOffset,
                           inputOffset, inputOffset, inputOffset, inputOffset};
#define CORVANE_LANE(v, l) __builtin_shufflevector(v, v, l, l, l, l, l + 4, l + 4, l + 4, l + 4)
    const Float4 va = {stateA[0], stateA[1], stateA[2], 0.0f}, vb = {stateB[0], stateB[1], stateB[2], 0.0f};
    Float8 v = __builtin_shufflevector(va, vb, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < done; i += CBlockRecursion::kStep) {
        const Float8 x = __builtin_shufflevector(load4(a + i), load4(b + i), 0, 1, 2, 3, 4, 5, 6, 7) + offset;
        const Float8 x0 = CORVANE_LANE(x, 0), x1 = CORVANE_LANE(x, 1), x2 = CORVANE_LANE(x, 2), x3 = CORVANE_LANE(x, 3);
        const Float8 outIn = (k[3] * x0 + k[4] * x1) + (k[5] * x2 + k[6] * x3);
        const Float8 nextIn = (k[10] * x0 + k[11] * x1) + (k[12] * x2 + k[13] * x3);
        const Float8 v0 = CORVANE_LANE(v, 0), v1 = CORVANE_LANE(v, 1), v2 = CORVANE_LANE(v, 2);
        const Float8 y = v0 + (outIn + (k[0] * v0 + k[1] * v1 + k[2] * v2));
        Float4 ya = __builtin_shufflevector(y, y, 0, 1, 2, 3), yb = __builtin_shufflevector(y, y, 4, 5, 6, 7);
        if (gains) {
            const Float4 g = load4(gains + i);
            ya *= g * splat4(gainA);
            yb *= g * splat4(gainB);
        }
        store4(a + i, ya);
        store4(b + i, yb);
        v = (k[7] * v0 + k[8] * v1) + (k[9] * v2 + (v + nextIn));
    }
#undef CORVANE_LANE
    for (int c = 0; c < 3; ++c) {
        stateA[c] = v[c];
        stateB[c] = v[c + 4];
    }
}

__attribute__((target("avx"))) void pairStepsWide(const Float8* coefficients, float* stateA, float* a, float* stateB,
                                                  float* b, int done, float inputOffset, const float* gains,
                                                  float gainA, float gainB) {
    pairSteps(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

void pairStepsPlain(const Float8* coefficients, float* stateA, float* a, float* stateB, float* b, int done,
                    float inputOffset, const float* gains, float gainA, float gainB) {
    pairSteps(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

void runPairSteps(const Float8* coefficients, float* stateA, float* a, float* stateB, float* b, int done,
                  float inputOffset, const float* gains, float gainA, float gainB) {
    static const bool wide = __builtin_cpu_supports("avx");
    (wide ? pairStepsWide : pairStepsPlain)(coefficients, stateA, a, stateB, b, done, inputOffset, gains, gainA, gainB);
}

using Double4 = double __attribute__((vector_size(32)));

// Lane l of a row or column in every lane (a macro: a function passing these by value would
// depend on the processor's registers).
#define CORVANE_DOUBLE_LANE(v, l) __builtin_shufflevector(v, v, l, l, l, l)

inline Float4 toFloat(const Double4& v) {
    return __builtin_convertvector(v, Float4);
}

// The first lanes of a, b, c and d, in that order, less some amount, rounded to floats.
inline Float4 firstLanes(const Double4& a, const Double4& b, const Double4& c, const Double4& d, double less) {
    const Double4 first = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 4, 2, 6),
                                                  __builtin_shufflevector(c, d, 0, 4, 2, 6), 0, 1, 4, 5);
    return toFloat(first - less);
}

// The powers of M and the columns M^m N in double precision, each column held in the first
// three of four lanes, then rounded once to the step's coefficients. Each element is summed in
// the order of the scalar row-times-column product ((first + second) + third), so the
// coefficients have the same bits on every processor; the chain from one power to the next is
// one product and two sums.
// Inlined into a copy for processors with 256-bit registers and one for the others, chosen as
// the steps are.
__attribute__((always_inline)) inline void prepareSteps(const LinearRecursion& r, Float8* coefficients) {
    constexpr int kSteps = CBlockRecursion::kStep;
    const auto& M = r.M;
    // power[s][j]: column j of M^(s+1). Column j of M^(s+1) is M^s times column j of M: the
    // columns of M^s scaled by M[0][j], M[1][j] and M[2][j], summed.
    Double4 power[kSteps][3];
    Double4 entry[3][3];
    Float4 k[CBlockRecursion::kCoefficients];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
        power[0][j] = Double4{M[0][j], M[1][j], M[2][j], 0.0};
#pragma GCC unroll 3
        for (int l = 0; l < 3; ++l)
            entry[l][j] = Double4{M[l][j], M[l][j], M[l][j], M[l][j]};
    }
    // after[m] = M^m N, the states m samples after an input, as M times the one before.
    Double4 after[kSteps];
    after[0] = Double4{r.N[0], r.N[1], r.N[2], 0.0};
#pragma GCC unroll 4
    for (int s = 1; s < kSteps; ++s) {
        const Double4* p = power[s - 1];
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j)
            power[s][j] = (p[0] * entry[0][j] + p[1] * entry[1][j]) + p[2] * entry[2][j];
        const Double4 c = after[s - 1];
        after[s] = (power[0][0] * CORVANE_DOUBLE_LANE(c, 0) + power[0][1] * CORVANE_DOUBLE_LANE(c, 1)) +
                   power[0][2] * CORVANE_DOUBLE_LANE(c, 2);
    }
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    // The fourth lane of a column is a sum of zero products, zero of either sign: made +0.
    auto column = [&zero](const Double4& v) { return __builtin_shufflevector(toFloat(v), zero, 0, 1, 2, 4); };
    // The changes over 1 to 4 samples of the first state, from each state.
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j)
        k[j] = firstLanes(power[0][j], power[1][j], power[2][j], power[3][j], j == 0 ? 1.0 : 0.0);
    // The outputs from each input: the impulse response, later inputs later.
    const Float4 h = firstLanes(after[0], after[1], after[2], after[3], 0.0);
    k[3] = h;
    k[4] = __builtin_shufflevector(zero, h, 0, 4, 5, 6);
    k[5] = __builtin_shufflevector(zero, h, 0, 1, 4, 5);
    k[6] = __builtin_shufflevector(zero, h, 0, 1, 2, 4);
    // The changes of the states over four samples, from each state; then from each input.
    k[7] = column(power[kSteps - 1][0] - Double4{1.0, 0.0, 0.0, 0.0});
    k[8] = column(power[kSteps - 1][1] - Double4{0.0, 1.0, 0.0, 0.0});
    k[9] = column(power[kSteps - 1][2] - Double4{0.0, 0.0, 1.0, 0.0});
#pragma GCC unroll 4
    for (int j = 0; j < kSteps; ++j)
        k[10 + j] = column(after[kSteps - 1 - j]);
#pragma GCC unroll 14
    for (int i = 0; i < CBlockRecursion::kCoefficients; ++i)
        coefficients[i] = __builtin_shufflevector(k[i], k[i], 0, 1, 2, 3, 0, 1, 2, 3);
}
#undef CORVANE_DOUBLE_LANE

__attribute__((target("avx"))) void prepareWide(const LinearRecursion& r, Float8* coefficients) {
    prepareSteps(r, coefficients);
}

void preparePlain(const LinearRecursion& r, Float8* coefficients) {
    prepareSteps(r, coefficients);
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
    static const bool wide = __builtin_cpu_supports("avx");
    (wide ? prepareWide : preparePlain)(r, m_coefficients);
}

int CBlockRecursion::run(float* state, float* x, int count, float inputOffset) const {
    const int done = count - count % kStep;
    const Float4 offset = splat4(inputOffset);
    Float4 k[kCoefficients];
    for (int j = 0; j < kCoefficients; ++j)
        k[j] = __builtin_shufflevector(m_coefficients[j], m_coefficients[j], 0, 1, 2, 3);
    const Step step{k, k + 3, k + 7, k + 10};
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
