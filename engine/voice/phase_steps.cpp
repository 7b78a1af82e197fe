// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/phase_steps.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Below this the phase is stepped one addition at a time (the start of a segment, from 0).
constexpr double kSmallestRunPhase = 0x1p-900;
constexpr int kMantissaBits = 52;
constexpr uint64_t kExponentMask = 0x7ff;

using Double2 = double __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));

double powerOfTwo(int64_t biasedExponent) {
    return std::bit_cast<double>(static_cast<uint64_t>(biasedExponent) << kMantissaBits);
}

// phases[i] = phase + i g for i < steps, each sum exact: two lanes, each stepped by 4 g.
void fillPhases(float* phases, double phase, double g, int steps) {
    int i = 0;
    const Double2 step = {4.0 * g, 4.0 * g};
    Double2 low = {phase, phase + g};
    Double2 high = {phase + 2.0 * g, phase + 3.0 * g};
    for (; i + 4 <= steps; i += 4) {
        const Float2 a = __builtin_convertvector(low, Float2);
        const Float2 b = __builtin_convertvector(high, Float2);
        std::memcpy(phases + i, &a, sizeof a);
        std::memcpy(phases + i + 2, &b, sizeof b);
        low += step;
        high += step;
    }
    for (; i < steps; ++i)
        phases[i] = static_cast<float>(phase + static_cast<double>(i) * g);
}

// Steps inside the binade [2^e, 2^(e+1)) of phase while they stay below its top: returns the
// steps taken, 0 when none can be taken as a run.
int runInBinade(double& phase, double increment, int limit, float* phases) {
    const int64_t exponent = static_cast<int64_t>((std::bit_cast<uint64_t>(phase) >> kMantissaBits) & kExponentMask);
    const double top = powerOfTwo(exponent + 1);
    const double grid = powerOfTwo(exponent - kMantissaBits);
    // The increment on the binade's grid; exact, as is its fraction, by powers of two.
    const double units = increment * powerOfTwo(2 * 1023 - (exponent - kMantissaBits));
    const double whole = std::floor(units);
    const double fraction = units - whole;
    if (fraction == 0.5)
        return 0; // a tie: the rounding then depends on the phase's last bit
    const double g = (fraction > 0.5 ? whole + 1.0 : whole) * grid;
    if (g == 0.0) {
        // Every sum rounds back to the phase: it stays where it is.
        if (phases)
            for (int i = 0; i < limit; ++i)
                phases[i] = static_cast<float>(phase);
        return limit;
    }
    // The steps whose sums stay below the top: phase + k g is exact (both on the grid and below
    // 2^53 grid steps) and each of them is the serial sum; top - phase is exact too. A sum that
    // comes out below the top is below it exactly, rounding being monotonic.
    int steps = limit;
    if (!(phase + static_cast<double>(limit) * g < top)) {
        int64_t k = static_cast<int64_t>((top - phase) / g);
        while (k > 0 && phase + static_cast<double>(k) * g >= top)
            --k;
        while (phase + static_cast<double>(k + 1) * g < top)
            ++k;
        steps = k < limit ? static_cast<int>(k) : limit;
    }
    if (phases)
        fillPhases(phases, phase, g, steps);
    phase += static_cast<double>(steps) * g;
    return steps;
}

} // namespace

int stepPhase(double& phase, double increment, int limit, float* phases) {
    int done = 0;
    while (done < limit && phase < 1.0) {
        if (phase >= kSmallestRunPhase && increment > 0.0 && std::isfinite(increment)) {
            const int run = runInBinade(phase, increment, limit - done, phases ? phases + done : nullptr);
            done += run;
            if (run > 0)
                continue;
        }
        // One serial step: into the next binade, a tie, or a phase too small for a run.
        if (phases)
            phases[done] = static_cast<float>(phase);
        phase += increment;
        ++done;
    }
    return done;
}
