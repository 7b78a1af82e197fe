// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the real FFT of the signal-processing library: forward and inverse transforms
// of 2^order real points with no normalisation either way, the spectrum packed in the "Perm"
// layout (R0, R(N/2), Re1, Im1, ..., Re(N/2-1), Im(N/2-1)), and the product of two such spectra.
// The fast back end is FFTW (single precision); a plain radix-2 back end stays for tests. A
// transform object makes its plans and buffers when it is constructed, never on the audio thread.
#pragma once

#include "platform/ipp/ipp_vector.h"

#include <memory>

namespace ipp {

enum class FFTBackend { fftw, radix2 };

class CRealFFT {
public:
    // Orders 1 to 24. ok() tells whether the plans and buffers could be made.
    explicit CRealFFT(int order, FFTBackend backend = FFTBackend::fftw);
    ~CRealFFT();
    CRealFFT(const CRealFFT&) = delete;
    CRealFFT& operator=(const CRealFFT&) = delete;

    bool ok() const { return m_ready; }
    int size() const { return m_size; }
    FFTBackend backend() const { return m_backend; }

    // audio thread: src holds size() real points, dst receives size() Perm floats. src and dst may
    // be the same buffer. Allocates nothing; calls of one object must not overlap.
    Status forward(const float* src, float* dst);
    // audio thread: src holds size() Perm floats, dst receives size() real points (times size()).
    Status inverse(const float* src, float* dst);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_size = 0;
    FFTBackend m_backend;
    bool m_ready = false;
};

// audio thread: dst := a x b for two Perm spectra of n floats (n even, at least 2). dst may be
// either source.
Status mulPerm(const float* a, const float* b, float* dst, int n);
// audio thread: srcDst += a x b for two Perm spectra of n floats.
Status addProductPerm(const float* a, const float* b, float* srcDst, int n);

} // namespace ipp
