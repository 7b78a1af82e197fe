// SPDX-License-Identifier: GPL-3.0-or-later
// The two inner loops of partitioned convolution: the sum of many spectrum products in the CCS
// layout of the real FFT (see ipp_fft.h), and a short convolution in the time domain. Both use
// AVX2 and FMA where the processor has them; the results then differ from the plain loops' in
// rounding only.
#pragma once

#include "platform/ipp/ipp_vector.h"

namespace ipp {

// Ranges of bins whose sums agree bit for bit with one sum over all bins start at multiples of this.
inline constexpr int kProductBinStep = 16;

// audio thread: for the complex bins [first, last) of CCS spectra, dst := the sum over i < count
// of a[i] x b[i], added in the order of i; count 0 zeroes the bins. A sum split into ranges that
// start at multiples of kProductBinStep (and end at one or at the last bin) equals the one made in
// one go, bit for bit. dst must not be one of the a or b.
Status sumProductsCCS(const float* const* a, const float* const* b, int count, float* dst, int first, int last);

// audio thread: sumProductsCCS of newer and b into newerSum and of older and b into olderSum, the
// same bits as two such calls, in one pass that reads each b once. Fastest where older[i] is
// newer[i + 1]. Neither sum may be one of the factors.
Status sumProductPairsCCS(const float* const* newer, const float* const* older, const float* const* b, int count,
                          float* newerSum, float* olderSum, int first, int last);

// audio thread: y[i] += sum over m < taps of h[m] x[i - m], for i < n, with the taps given in
// reverse order (reversed[j] = h[taps - 1 - j]), so each output is one contiguous dot product;
// x[-taps + 1] .. x[n - 1] are read. y must not overlap x or the taps.
Status addConvolveDirect(const float* x, const float* reversed, int taps, float* y, int n);
// audio thread: addConvolveDirect on one or two channels (x[c], reversed[c], y[c]) with the same
// taps and n, each channel's outputs the same bit for bit as on its own; two run faster than two
// calls, as their sums interleave.
Status addConvolveDirectChannels(const float* const* x, const float* const* reversed, int taps, float* const* y, int n,
                                 int channels);

} // namespace ipp
