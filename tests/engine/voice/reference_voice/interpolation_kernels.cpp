// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
#include "tests/engine/voice/reference_voice/interpolation_kernels.h"

#include <cmath>
#include <cstring>

namespace VoiceReference {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A zero fraction would put a tap at t = 0; the kernel evaluates just beside it instead.
constexpr float kZeroFraction = 1e-25f;
// Below this |t| the sine ratio is taken from its series, which the rotation cannot resolve.
constexpr double kSmallT = 1e-4;
// Four taps at a time.
using Float4 = float __attribute__((vector_size(16)));

struct Split {
    int i;
    float f;
};

Split split(double x) {
    const int i = static_cast<int>(x);
    return {i, static_cast<float>(x - i)};
}

inline float lerp(const float* d, int i, float f) {
    return d[i] + (d[i + 1] - d[i]) * f;
}

// Taps folded into the loop [S, E).
struct Folded {
    int start, end, length;
    int operator()(int n) const {
        const int m = (n - start) % length;
        return m < 0 ? end + m : start + m;
    }
};

template <class Map>
inline void sincSum(const float* left, const float* right, int i, const float* h, int halfWidth, Map map,
                    float& outLeft, float& outRight) {
    float accLeft = 0.0f;
    float accRight = 0.0f;
    const int first = i - halfWidth;
    for (int k = 0; k <= 2 * halfWidth; ++k) {
        const int n = map(first + k);
        accLeft += left[n] * h[k];
        accRight += right[n] * h[k];
    }
    outLeft = accLeft;
    outRight = accRight;
}

// The straight sum four taps at a time; the padding weights are 0.
inline void sincSumDirect(const float* left, const float* right, int i, const float* h, int halfWidth, float& outLeft,
                          float& outRight) {
    const int first = i - halfWidth;
    const int groups = (2 * halfWidth + 1 + 3) / 4;
    Float4 accLeft = {0, 0, 0, 0}, accRight = {0, 0, 0, 0};
    for (int g = 0; g < groups; ++g) {
        Float4 w, l, r;
        std::memcpy(&w, h + 4 * g, sizeof(Float4));
        std::memcpy(&l, left + first + 4 * g, sizeof(Float4));
        std::memcpy(&r, right + first + 4 * g, sizeof(Float4));
        accLeft += l * w;
        accRight += r * w;
    }
    outLeft = (accLeft[0] + accLeft[1]) + (accLeft[2] + accLeft[3]);
    outRight = (accRight[0] + accRight[1]) + (accRight[2] + accRight[3]);
}

void readNothing(double, const float*, const float*, float*, float*, double, int, const SincTable*) {}
void readNothingLoopWrap(double, const float*, const float*, float*, float*, double, int, int, int, int,
                         const SincTable*) {}
void readNothingCrossfade(double, const float*, const float*, float*, float*, double, int, float, float, int,
                          const SincTable*) {}

} // namespace

namespace {

// A padding tap's t never comes near 0.
constexpr float kPaddingM = 1000.0f;
constexpr double kTableDust = 1e-10;
// Taps closer than this to t = 0 take their sine directly: the difference form loses them.
constexpr float kNearCentre = 0.5f;
// Below this fraction sin(a) = a and cos(a) = 1 hold to single precision.
constexpr float kTinyFraction = 1e-4f;

// Angles that are whole multiples of pi leave rounding dust instead of 0; times a tiny fraction
// that dust would become a denormal product, which costs a hundredfold.
float flushed(double v) {
    return std::fabs(v) < kTableDust ? 0.0f : static_cast<float>(v);
}

} // namespace

void prepareSincTable(SincTable& t, double rate, int halfWidth) {
    t.rate = rate;
    t.halfWidth = halfWidth;
    // The pitch envelope moves the rate every block, so the table is rebuilt often: the window
    // part is the same for every rate, and the sines of omega m come from one rotation.
    const double omega = kPi / rate;
    const double stepSin = std::sin(omega), stepCos = std::cos(omega);
    double s = 0.0, c = 1.0;
    const double windowStep = kPi / halfWidth;
    const double windowStepSin = std::sin(windowStep), windowStepCos = std::cos(windowStep);
    double ws = 0.0, wc = 1.0;
    for (int m = 0; m <= halfWidth; ++m) {
        const int up = halfWidth + m, down = halfWidth - m;
        t.m[up] = static_cast<float>(m);
        t.m[down] = static_cast<float>(-m);
        t.sinOmegaM[up] = flushed(s);
        t.sinOmegaM[down] = flushed(-s);
        t.cosOmegaM[up] = t.cosOmegaM[down] = flushed(c);
        t.sinWindowM[up] = flushed(ws);
        t.sinWindowM[down] = flushed(-ws);
        t.cosWindowM[up] = t.cosWindowM[down] = flushed(wc);
        const double next = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = next;
        const double windowNext = ws * windowStepCos + wc * windowStepSin;
        wc = wc * windowStepCos - ws * windowStepSin;
        ws = windowNext;
    }
    for (int k = 2 * halfWidth + 1; k < kSincWeightCapacity; ++k) {
        t.m[k] = kPaddingM;
        t.sinOmegaM[k] = t.cosOmegaM[k] = t.sinWindowM[k] = t.cosWindowM[k] = 0.0f;
    }
}

int computeSincWeights(double x, double rate, int halfWidth, float* h, const SincTable* given) {
    int i = static_cast<int>(x);
    float f = static_cast<float>(x - i);
    if (f >= 1.0f) {
        ++i;
        f -= std::floor(f);
    }
    if (f == 0.0f)
        f = kZeroFraction;
    SincTable local;
    if (!given || given->rate != rate || given->halfWidth != halfWidth) {
        prepareSincTable(local, rate, halfWidth);
        given = &local;
    }
    const SincTable& table = *given;
    const float omega = static_cast<float>(kPi / rate);
    const float pi = static_cast<float>(kPi);
    // With t = m - f: sin(omega t) and cos(pi t / W) from the tabled angles of m and two angles
    // of f, so a frame costs two sine-cosine pairs whatever the width.
    const float omegaF = omega * f;
    const float windowF = pi * f / static_cast<float>(halfWidth);
    float sinOmegaF, cosOmegaF, sinWindowF, cosWindowF;
    if (std::fabs(f) < kTinyFraction) {
        // Whole-frame positions (the common case at integer rates): the angles are their sines.
        sinOmegaF = omegaF;
        cosOmegaF = 1.0f;
        sinWindowF = windowF;
        cosWindowF = 1.0f;
    } else {
        sinOmegaF = std::sin(omegaF);
        cosOmegaF = std::cos(omegaF);
        sinWindowF = std::sin(windowF);
        cosWindowF = std::cos(windowF);
    }
    const int taps = 2 * halfWidth + 1;
    const int groups = (taps + 3) / 4;
    const Float4 vf = {f, f, f, f};
    const Float4 cwf = {cosWindowF, cosWindowF, cosWindowF, cosWindowF};
    const Float4 swf = {sinWindowF, sinWindowF, sinWindowF, sinWindowF};
    const Float4 cof = {cosOmegaF, cosOmegaF, cosOmegaF, cosOmegaF};
    const Float4 sof = {sinOmegaF, sinOmegaF, sinOmegaF, sinOmegaF};
    const Float4 half = {0.5f, 0.5f, 0.5f, 0.5f};
    const Float4 vpi = {pi, pi, pi, pi};
    for (int g = 0; g < groups; ++g) {
        const int k = 4 * g;
        Float4 m, sw, cw, so, co;
        std::memcpy(&m, table.m + k, sizeof(Float4));
        std::memcpy(&sw, table.sinWindowM + k, sizeof(Float4));
        std::memcpy(&cw, table.cosWindowM + k, sizeof(Float4));
        std::memcpy(&so, table.sinOmegaM + k, sizeof(Float4));
        std::memcpy(&co, table.cosOmegaM + k, sizeof(Float4));
        const Float4 t = m - vf;
        const Float4 window = half * (cw * cwf + sw * swf) + half;
        const Float4 sine = so * cof - co * sof;
        const Float4 w = window * sine / (vpi * t);
        std::memcpy(h + k, &w, sizeof(Float4));
    }
    // The taps beside t = 0 (m = -1, 0, 1; there t = m - f is exact in single precision).
    for (int k = halfWidth - 1; k <= halfWidth + 1; ++k) {
        const float t = table.m[k] - f;
        if (std::fabs(t) >= kNearCentre)
            continue;
        const float window = 0.5f * (table.cosWindowM[k] * cosWindowF + table.sinWindowM[k] * sinWindowF) + 0.5f;
        if (std::fabs(t) < kSmallT) {
            const double a = static_cast<double>(omega) * t;
            h[k] = static_cast<float>(window * omega / kPi * (1.0 - a * a / 6.0));
        } else {
            h[k] = window * std::sin(omega * t) / (pi * t);
        }
    }
    return i;
}

void readLinear(double x, const float* left, const float* right, float* outLeft, float* outRight, double, int,
                const SincTable*) {
    const Split s = split(x);
    *outLeft = lerp(left, s.i, s.f);
    *outRight = lerp(right, s.i, s.f);
}

void readLinearLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                        int loopStart, int loopEnd, int loopLength, int halfWidth, const SincTable*) {
    const double e = loopEnd;
    if (loopLength <= 0 || x < e - 1.0 || x > e) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    const Split s = split(x);
    const int second = loopStart + (s.i + 1 - loopStart) % loopLength;
    *outLeft = left[s.i] + (left[second] - left[s.i]) * s.f;
    *outRight = right[s.i] + (right[second] - right[s.i]) * s.f;
}

void readLinearCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                         int j, float gainA, float gainB, int halfWidth, const SincTable*) {
    if (j < 0) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    const Split s = split(x);
    *outLeft = gainA * lerp(left, s.i, s.f) + gainB * lerp(left, j, s.f);
    *outRight = gainA * lerp(right, s.i, s.f) + gainB * lerp(right, j, s.f);
}

void readSinc(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
              int halfWidth, const SincTable* table) {
    if (rate <= 1.0) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    alignas(16) float h[kSincWeightCapacity];
    const int i = computeSincWeights(x, rate, halfWidth, h, table);
    sincSumDirect(left, right, i, h, halfWidth, *outLeft, *outRight);
}

void readSincLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                      int loopStart, int loopEnd, int loopLength, int halfWidth, const SincTable* table) {
    if (rate <= 1.0) {
        readLinearLoopWrap(x, left, right, outLeft, outRight, rate, loopStart, loopEnd, loopLength, halfWidth);
        return;
    }
    alignas(16) float h[kSincWeightCapacity];
    const int i = computeSincWeights(x, rate, halfWidth, h, table);
    const bool inside = loopEnd > x + halfWidth && x - halfWidth > loopStart && x <= loopEnd;
    if (inside || loopLength <= 0)
        sincSumDirect(left, right, i, h, halfWidth, *outLeft, *outRight);
    else
        sincSum(left, right, i, h, halfWidth, Folded{loopStart, loopEnd, loopLength}, *outLeft, *outRight);
}

void readSincCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                       int j, float gainA, float gainB, int halfWidth, const SincTable* table) {
    if (rate <= 1.0) {
        readLinearCrossfade(x, left, right, outLeft, outRight, rate, j, gainA, gainB, halfWidth);
        return;
    }
    alignas(16) float h[kSincWeightCapacity];
    const int i = computeSincWeights(x, rate, halfWidth, h, table);
    float mainLeft, mainRight;
    sincSumDirect(left, right, i, h, halfWidth, mainLeft, mainRight);
    if (j < 0) {
        *outLeft = mainLeft;
        *outRight = mainRight;
        return;
    }
    // The second read moves on with the first when the fraction rounded up to a whole frame.
    const int second = j + (i - static_cast<int>(x));
    float otherLeft, otherRight;
    sincSumDirect(left, right, second, h, halfWidth, otherLeft, otherRight);
    *outLeft = gainA * mainLeft + gainB * otherLeft;
    *outRight = gainA * mainRight + gainB * otherRight;
}

KernelSet linearKernels() {
    return {readLinear, readLinearLoopWrap, readLinearCrossfade};
}

KernelSet sincKernels() {
    return {readSinc, readSincLoopWrap, readSincCrossfade};
}

KernelSet silentKernels() {
    return {readNothing, readNothingLoopWrap, readNothingCrossfade};
}

} // namespace VoiceReference
