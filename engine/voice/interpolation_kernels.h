// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels a play cursor reads one stereo frame with: linear interpolation or a Hann-windowed
// sinc of half-width W, each plain, wrapping at the loop end, or cross-fading with a second read
// one loop earlier. The data must carry guard frames beyond both ends (see CPlayCursor).
#pragma once

// audio thread: every kernel writes exactly one left and one right value and allocates nothing.
using PlainKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                             double rate, int halfWidth);
using LoopWrapKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                                double rate, int loopStart, int loopEnd, int loopLength, int halfWidth);
using CrossfadeKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                                 double rate, int j, float gainA, float gainB, int halfWidth);

// The three kernels one anti-alias mode reads with.
struct KernelSet {
    PlainKernel plain;
    LoopWrapKernel loopWrap;
    CrossfadeKernel crossfade;
};

// The widest sinc: 2 * 32 + 1 taps.
inline constexpr int kMaxHalfWidth = 32;
// The weights are computed four at a time: the room a weight array needs, and how far past the
// last tap a sum reads (with weight 0).
inline constexpr int kSincWeightCapacity = (2 * kMaxHalfWidth + 1 + 3) / 4 * 4;
inline constexpr int kSincReadPastLastTap = 3;

void readLinear(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                int halfWidth);
void readLinearLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight,
                        double rate, int loopStart, int loopEnd, int loopLength, int halfWidth);
void readLinearCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight,
                         double rate, int j, float gainA, float gainB, int halfWidth);

// At rates up to 1 these read exactly as their linear forms; above 1 the sinc is band-limited
// to 1 / rate.
void readSinc(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
              int halfWidth);
void readSincLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight,
                      double rate, int loopStart, int loopEnd, int loopLength, int halfWidth);
void readSincCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight,
                       double rate, int j, float gainA, float gainB, int halfWidth);

// The sinc weights of one frame: fills h[0 .. 2W] (and zeros up to the next multiple of 4; h
// holds kSincWeightCapacity) and returns the integer position the first tap
// is centred on (taps read i - W .. i + W). Exposed for the accuracy check.
int computeSincWeights(double x, double rate, int halfWidth, float* h);

// Kernel sets by anti-alias mode, and the one that reads nothing (no sample data).
KernelSet linearKernels();
KernelSet sincKernels();
KernelSet silentKernels();
