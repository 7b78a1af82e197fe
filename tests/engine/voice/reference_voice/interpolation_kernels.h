// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
// The kernels a play cursor reads one stereo frame with: linear interpolation or a Hann-windowed
// sinc of half-width W, each plain, wrapping at the loop end, or cross-fading with a second read
// one loop earlier. The data must carry guard frames beyond both ends (see CPlayCursor).
#pragma once

namespace VoiceReference {

struct SincTable;

// audio thread: every kernel writes exactly one left and one right value and allocates nothing.
// The last argument may carry the sinc table of the rate (prepareSincTable); without one, or
// for another rate, a sinc kernel prepares its own.
using PlainKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                             double rate, int halfWidth, const SincTable* table);
using LoopWrapKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                                double rate, int loopStart, int loopEnd, int loopLength, int halfWidth,
                                const SincTable* table);
using CrossfadeKernel = void (*)(double x, const float* left, const float* right, float* outLeft, float* outRight,
                                 double rate, int j, float gainA, float gainB, int halfWidth, const SincTable* table);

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

// The parts of the sinc weights that depend only on the rate and the half-width, for the taps
// m = k - W: sin and cos of omega m, and sin and cos of pi m / W for the window; padded to whole
// groups of four with taps that weigh 0. A play cursor prepares one per block on its stack.
struct SincTable {
    double rate = 0.0;
    int halfWidth = 0;
    alignas(16) float m[kSincWeightCapacity];
    alignas(16) float sinOmegaM[kSincWeightCapacity];
    alignas(16) float cosOmegaM[kSincWeightCapacity];
    alignas(16) float sinWindowM[kSincWeightCapacity];
    alignas(16) float cosWindowM[kSincWeightCapacity];
};

// audio thread
void prepareSincTable(SincTable& table, double rate, int halfWidth);

void readLinear(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                int halfWidth, const SincTable* table = nullptr);
void readLinearLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                        int loopStart, int loopEnd, int loopLength, int halfWidth, const SincTable* table = nullptr);
void readLinearCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                         int j, float gainA, float gainB, int halfWidth, const SincTable* table = nullptr);

// At rates up to 1 these read exactly as their linear forms; above 1 the sinc is band-limited
// to 1 / rate.
void readSinc(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
              int halfWidth, const SincTable* table = nullptr);
void readSincLoopWrap(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                      int loopStart, int loopEnd, int loopLength, int halfWidth, const SincTable* table = nullptr);
void readSincCrossfade(double x, const float* left, const float* right, float* outLeft, float* outRight, double rate,
                       int j, float gainA, float gainB, int halfWidth, const SincTable* table = nullptr);

// The sinc weights of one frame: fills h[0 .. 2W] (and zeros up to the next multiple of 4; h
// holds kSincWeightCapacity) and returns the integer position the first tap
// is centred on (taps read i - W .. i + W). Exposed for the accuracy check.
int computeSincWeights(double x, double rate, int halfWidth, float* h, const SincTable* table = nullptr);

// Kernel sets by anti-alias mode, and the one that reads nothing (no sample data).
KernelSet linearKernels();
KernelSet sincKernels();
KernelSet silentKernels();

} // namespace VoiceReference
