// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the real FFT of the signal-processing library: forward and inverse transforms
// of 2^order real points with no normalisation either way, the spectrum packed in the "Perm"
// layout (R0, R(N/2), Re1, Im1, ..., Re(N/2-1), Im(N/2-1)), and the product of two such spectra.
// The fast back end is FFTW (single precision); a plain radix-2 back end stays for tests. A
// transform object makes its plans and buffers when it is constructed, never on the audio thread.
// The convolution engine uses the "CCS" layout instead: all size()/2 + 1 bins as complex pairs
// (R0, 0, Re1, Im1, ..., R(N/2), 0), size() + 2 floats, which FFTW writes and reads as it is, so
// those transforms run on the caller's arrays without a copy whenever they are 64-byte aligned.
#pragma once

#include "platform/ipp/ipp_vector.h"

#include <memory>

namespace ipp {

enum class FFTBackend { fftw, radix2 };

class CRealFFT;

// The scratch memory a transform works in. A transform's plans are only read while it runs, so
// threads that share one transform each bring a work buffer of their own and never touch each
// other's. Made off the audio thread, for one transform's size and back end.
class CFFTWorkBuffer {
public:
    explicit CFFTWorkBuffer(const CRealFFT& fft);
    ~CFFTWorkBuffer();
    CFFTWorkBuffer(const CFFTWorkBuffer&) = delete;
    CFFTWorkBuffer& operator=(const CFFTWorkBuffer&) = delete;

    // False when the memory could not be had, or the transform itself was not ok.
    bool ok() const { return m_ready; }

private:
    friend class CRealFFT;

    // FFTW: the real points and the n/2 + 1 complex bins, allocated as the plans' own arrays
    // were, so the plans run on them. Radix-2: only complex, n interleaved complex points.
    float* m_real = nullptr;
    float* m_complex = nullptr;
    int m_size = 0;
    FFTBackend m_backend;
    bool m_ready = false;
};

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
    // be the same buffer. Allocates nothing. Runs in work, made for this transform (badSize
    // otherwise); calls may overlap on different threads as long as each has its own work.
    Status forward(const float* src, float* dst, CFFTWorkBuffer& work) const;
    // audio thread: src holds size() Perm floats, dst receives size() real points (times size()).
    Status inverse(const float* src, float* dst, CFFTWorkBuffer& work) const;

    // audio thread: src holds size() real points, dst receives size() + 2 CCS floats; src and dst
    // must not overlap.
    Status forwardCCS(const float* src, float* dst, CFFTWorkBuffer& work) const;
    // audio thread: src holds size() + 2 CCS floats and is overwritten; dst receives size() real
    // points (times size()). src and dst must not overlap.
    Status inverseCCS(float* src, float* dst, CFFTWorkBuffer& work) const;

    // audio thread: the same in the transform's own work buffer, for a transform used by one
    // thread only; calls of one object must then not overlap.
    Status forward(const float* src, float* dst) { return forward(src, dst, *m_work); }
    // audio thread
    Status inverse(const float* src, float* dst) { return inverse(src, dst, *m_work); }

private:
    // What every transform checks first: both arrays given, and a work buffer of this transform.
    Status checkCall(const float* src, const float* dst, const CFFTWorkBuffer& work) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_size = 0;
    FFTBackend m_backend;
    bool m_ready = false;
    std::unique_ptr<CFFTWorkBuffer> m_work;
};

// audio thread: dst := a x b for two Perm spectra of n floats (n even, at least 2). dst may be
// either source.
Status mulPerm(const float* a, const float* b, float* dst, int n);
// audio thread: srcDst += a x b for two Perm spectra of n floats.
Status addProductPerm(const float* a, const float* b, float* srcDst, int n);

} // namespace ipp
