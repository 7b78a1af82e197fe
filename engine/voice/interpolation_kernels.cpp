// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/interpolation_kernels.h"

#include <cmath>

namespace {

// Reads one stereo frame at a fractional position, either by linear interpolation or by summing 2W
// + 1 windowed sinc taps. The sinc readers get the weights and the centre frame from
// computeSincWeights, then sincSum applies them to both channels through an index map that is
// straight or folded into the loop. Up to rate 1 they hand over to their linear counterparts.
// Callers receive the readers as a KernelSet of function pointers, and nothing is kept from one
// frame to the next.
constexpr double kPi = 3.14159265358979323846;
// A zero fraction would put a tap at t = 0; the kernel evaluates just beside it instead.
constexpr float kZeroFraction = 1e-25f;
// Below this |t| the sine ratio is taken from its series, which the rotation cannot resolve.
constexpr double kSmallT = 1e-4;

struct Split {
    int i;
    float f;
};

// The cast truncates toward zero, so the fraction is non-negative only for x >= 0: 12.25 splits
// into 12 and 0.25.
Split split(double x)
{
    const int i = static_cast<int>(x);
    return {i, static_cast<float>(x - i)};
}

// Reads d[i + 1] even when f is 0, so the frame after i must exist.
inline float lerp(const float* d, int i, float f)
{
    return d[i] + (d[i + 1] - d[i]) * f;
}

// Tap index maps: straight, or folded into the loop [S, E).
struct Direct {
    int operator()(int n) const { return n; }
};

struct Folded {
    int start, end, length;
    // The remainder keeps the sign of n - start, so a negative one counts back from the end: in a
    // loop from 100 to 110, n = 112 reads 102 and n = 97 reads 107. Needs length = end - start,
    // above zero.
    int operator()(int n) const
    {
        const int m = (n - start) % length;
        return m < 0 ? end + m : start + m;
    }
};

// The map is a template parameter, so the choice between straight and folded is made once per call
// and not once per tap.
template <class Map>
inline void sincSum(const float* left, const float* right, int i, const float* h, int halfWidth, Map map,
                    float& outLeft, float& outRight)
{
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

// The silent kernels leave the outputs untouched, so they hold whatever the caller put there, and
// the data pointers may be null.
void readNothing(double, const float*, const float*, float*, float*, double, int) {}
void readNothingLoopWrap(double, const float*, const float*, float*, float*, double, int, int, int, int) {}
void readNothingCrossfade(double, const float*, const float*, float*, float*, double, int, float, float, int) {}

} // namespace

int computeSincWeights(double x, double rate, int halfWidth, float* h)
{
    int i = static_cast<int>(x);
    float f = static_cast<float>(x - i);
    // Narrowing to float can round a fraction just below 1 up to 1. The centre then moves on one
    // frame and the fraction restarts at 0.
    if (f >= 1.0f) {
        ++i;
        f -= std::floor(f);
    }
    if (f == 0.0f)
        f = kZeroFraction;
    const double omega = kPi / rate;
    const double windowStep = kPi / halfWidth;
    const double t0 = -halfWidth - static_cast<double>(f);
    // sin(omega t) and cos(pi t / W) advance by a fixed angle per tap: rotate two phasors
    // instead of calling the trigonometric functions 2W + 1 times.
    double sinT = std::sin(omega * t0), cosT = std::cos(omega * t0);
    const double sinStep = std::sin(omega), cosStep = std::cos(omega);
    double winCos = std::cos(windowStep * t0), winSin = std::sin(windowStep * t0);
    const double winCosStep = std::cos(windowStep), winSinStep = std::sin(windowStep);
    double t = t0;
    for (int k = 0; k <= 2 * halfWidth; ++k) {
        // The Hann window is 1 at t = 0 and falls to 0 at a distance of W frames.
        const double window = 0.5 * winCos + 0.5;
        double ratio;
        // With a zero fraction t reaches 0 at k = W, where the quotient below has no value. The
        // series gives 1 / rate there, such as 0.5 at rate 2.
        if (std::fabs(t) < kSmallT) {
            const double a = omega * t;
            ratio = omega / kPi * (1.0 - a * a / 6.0);
        } else {
            ratio = sinT / (kPi * t);
        }
        h[k] = static_cast<float>(window * ratio);
        // The new sine waits in s because the cosine line still needs the old one; the window
        // phasor does the same with ws.
        const double s = sinT * cosStep + cosT * sinStep;
        cosT = cosT * cosStep - sinT * sinStep;
        sinT = s;
        const double ws = winSin * winCosStep + winCos * winSinStep;
        winCos = winCos * winCosStep - winSin * winSinStep;
        winSin = ws;
        t += 1.0;
    }
    return i;
}

void readLinear(double x, const float* left, const float* right, float* outLeft, float* outRight, double,
                int)
{
    const Split s = split(x);
    *outLeft = lerp(left, s.i, s.f);
    *outRight = lerp(right, s.i, s.f);
}

void readLinearLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight,
                        double rate, int loopStart, int loopEnd, int loopLength, int halfWidth)
{
    const double e = loopEnd;
    // Only the last frame of the loop needs the wrap. In a loop from 100 to 110, x = 109.25 mixes
    // 0.75 of frame 109 with 0.25 of frame 100.
    if (loopLength <= 0 || x < e - 1.0 || x > e) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    const Split s = split(x);
    const int second = loopStart + (s.i + 1 - loopStart) % loopLength;
    *outLeft = left[s.i] + (left[second] - left[s.i]) * s.f;
    *outRight = right[s.i] + (right[second] - right[s.i]) * s.f;
}

void readLinearCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight,
                         double rate, int j, float gainA, float gainB, int halfWidth)
{
    // A negative j means there is no second read, and both gains are then ignored.
    if (j < 0) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    const Split s = split(x);
    *outLeft = gainA * lerp(left, s.i, s.f) + gainB * lerp(left, j, s.f);
    *outRight = gainA * lerp(right, s.i, s.f) + gainB * lerp(right, j, s.f);
}

void readSinc(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
              int halfWidth)
{
    if (rate <= 1.0) {
        readLinear(x, left, right, outLeft, outRight, rate, halfWidth);
        return;
    }
    float h[2 * kMaxHalfWidth + 1];
    const int i = computeSincWeights(x, rate, halfWidth, h);
    sincSum(left, right, i, h, halfWidth, Direct{}, *outLeft, *outRight);
}

void readSincLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight,
                      double rate, int loopStart, int loopEnd, int loopLength, int halfWidth)
{
    if (rate <= 1.0) {
        readLinearLoopWrap(x, left, right, outLeft, outRight, rate, loopStart, loopEnd, loopLength, halfWidth);
        return;
    }
    float h[2 * kMaxHalfWidth + 1];
    const int i = computeSincWeights(x, rate, halfWidth, h);
    // Folding costs a remainder per tap, so it is used only when the taps can leave the loop. With
    // W = 8 and a loop from 100 to 200, x = 150 reads straight, while x = 195 folds and its tap
    // 203 reads frame 103.
    const bool inside = loopEnd > x + halfWidth && x - halfWidth > loopStart && x <= loopEnd;
    if (inside || loopLength <= 0)
        sincSum(left, right, i, h, halfWidth, Direct{}, *outLeft, *outRight);
    else
        sincSum(left, right, i, h, halfWidth, Folded{loopStart, loopEnd, loopLength}, *outLeft, *outRight);
}

void readSincCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight,
                       double rate, int j, float gainA, float gainB, int halfWidth)
{
    if (rate <= 1.0) {
        readLinearCrossfade(x, left, right, outLeft, outRight, rate, j, gainA, gainB, halfWidth);
        return;
    }
    float h[2 * kMaxHalfWidth + 1];
    const int i = computeSincWeights(x, rate, halfWidth, h);
    float mainLeft, mainRight;
    sincSum(left, right, i, h, halfWidth, Direct{}, mainLeft, mainRight);
    if (j < 0) {
        *outLeft = mainLeft;
        *outRight = mainRight;
        return;
    }
    // The second read moves on with the first when the fraction rounded up to a whole frame.
    const int second = j + (i - static_cast<int>(x));
    float otherLeft, otherRight;
    sincSum(left, right, second, h, halfWidth, Direct{}, otherLeft, otherRight);
    *outLeft = gainA * mainLeft + gainB * otherLeft;
    *outRight = gainA * mainRight + gainB * otherRight;
}

KernelSet linearKernels()
{
    return {readLinear, readLinearLoopWrap, readLinearCrossfade};
}

KernelSet sincKernels()
{
    return {readSinc, readSincLoopWrap, readSincCrossfade};
}

KernelSet silentKernels()
{
    return {readNothing, readNothingLoopWrap, readNothingCrossfade};
}
