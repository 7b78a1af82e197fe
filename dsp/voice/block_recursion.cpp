// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/block_recursion.h"

namespace DSP {

namespace {

using Int4 = int __attribute__((vector_size(16)));

template <int L> inline Float4 lane(Float4 v) {
    return __builtin_shuffle(v, Int4{L, L, L, L});
}

using Matrix = double[3][3];
using Vector = double[3];

void multiply(const Matrix& a, const Matrix& b, Matrix& p) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// One step of four samples: the outputs go to out, the states four samples on are returned.
// Outputs and states are formed as what they were plus a change, so that the change's terms
// keep their own precision when the recursion moves slowly (a low cut-off), and the state
// terms are added last: the chain from one step's states to the next is short.
template <int Output> struct Step {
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
        const Float4 base = Output == 0 ? v0 : Output == 1 ? v1 : v2;
        store4(out, base + (outIn + (outFromState[0] * v0 + outFromState[1] * v1 + outFromState[2] * v2)));
        return v + (nextIn + (nextFromState[0] * v0 + nextFromState[1] * v1 + nextFromState[2] * v2));
    }
};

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
    const int out = r.output < 0 || r.output > 2 ? 0 : r.output;
    m_output = out;
    // rows[k] = e_out M^(k+1), the output k + 1 samples on from the states; columns[m] = M^m N,
    // the states m samples after an input.
    double rows[kStep][3];
    double columns[kStep][3];
    for (int i = 0; i < 3; ++i) {
        rows[0][i] = M[out][i];
        columns[0][i] = r.N[i];
    }
    for (int k = 1; k < kStep; ++k) {
        for (int i = 0; i < 3; ++i) {
            rows[k][i] = rows[k - 1][0] * M[0][i] + rows[k - 1][1] * M[1][i] + rows[k - 1][2] * M[2][i];
            columns[k][i] = M[i][0] * columns[k - 1][0] + M[i][1] * columns[k - 1][1] + M[i][2] * columns[k - 1][2];
        }
    }
    Matrix square, fourth;
    multiply(M, M, square);
    multiply(square, square, fourth);
    for (int i = 0; i < 3; ++i) {
        const double identity = i == out ? 1.0 : 0.0;
        for (int k = 0; k < kStep; ++k) {
            // The changes over k + 1 samples and over four.
            m_outFromState[i][k] = static_cast<float>(rows[k][i] - identity);
            m_nextFromState[i][k] = k < 3 ? static_cast<float>(fourth[k][i] - (k == i ? 1.0 : 0.0)) : 0.0f;
        }
    }
    for (int j = 0; j < kStep; ++j) {
        for (int k = 0; k < kStep; ++k) {
            m_outFromInput[j][k] = k >= j ? static_cast<float>(columns[k - j][out]) : 0.0f;
            m_nextFromInput[j][k] = k < 3 ? static_cast<float>(columns[kStep - 1 - j][k]) : 0.0f;
        }
    }
}

namespace {

template <int Output>
void runSteps(const Step<Output>& step, Float4* v, float* const* x, int channels, int done, float inputOffset) {
    const Float4 offset = splat4(inputOffset);
    if (channels == 2) {
        Float4 va = v[0], vb = v[1];
        for (int i = 0; i < done; i += CBlockRecursion::kStep) {
            va = step(va, load4(x[0] + i) + offset, x[0] + i);
            vb = step(vb, load4(x[1] + i) + offset, x[1] + i);
        }
        v[0] = va, v[1] = vb;
        return;
    }
    Float4 va = v[0];
    for (int i = 0; i < done; i += CBlockRecursion::kStep)
        va = step(va, load4(x[0] + i) + offset, x[0] + i);
    v[0] = va;
}

} // namespace

int CBlockRecursion::runChannels(float* const* states, float* const* x, int channels, int count,
                                 float inputOffset) const {
    const int done = count - count % kStep;
    Float4 v[2] = {};
    for (int c = 0; c < channels; ++c)
        v[c] = loadState(states[c]);
    switch (m_output) {
    case 0:
        runSteps(Step<0>{m_outFromState, m_outFromInput, m_nextFromState, m_nextFromInput}, v, x, channels, done,
                 inputOffset);
        break;
    case 1:
        runSteps(Step<1>{m_outFromState, m_outFromInput, m_nextFromState, m_nextFromInput}, v, x, channels, done,
                 inputOffset);
        break;
    default:
        runSteps(Step<2>{m_outFromState, m_outFromInput, m_nextFromState, m_nextFromInput}, v, x, channels, done,
                 inputOffset);
        break;
    }
    for (int c = 0; c < channels; ++c)
        storeState(states[c], v[c]);
    return done;
}

int CBlockRecursion::run(float* state, float* x, int count, float inputOffset) const {
    float* states[1] = {state};
    float* channels[1] = {x};
    return runChannels(states, channels, 1, count, inputOffset);
}

int CBlockRecursion::runPair(float* stateA, float* a, float* stateB, float* b, int count, float inputOffset) const {
    float* states[2] = {stateA, stateB};
    float* channels[2] = {a, b};
    return runChannels(states, channels, 2, count, inputOffset);
}

} // namespace DSP
