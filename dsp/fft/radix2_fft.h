// SPDX-License-Identifier: GPL-3.0-or-later
// A self-contained forward FFT of real input, in place, needing no plan or tables. The spectrum
// display calls it on each analysis window (interface thread; it allocates one temporary).
#pragma once

// Replaces data[0 .. n-1] by its spectrum divided by n, packed as: DC, Nyquist, then the real and
// imaginary parts of bins 1 .. n/2 - 1. Returns false, leaving data untouched, unless n is a power
// of two and at least 2.
bool fftRadix2InPlace(float* data, int n);
