// SPDX-License-Identifier: GPL-3.0-or-later
// The plans FFTW found best for the transform sizes the convolution uses, as its wisdom text; read
// by the real FFT before it makes its first plan. Internal to platform/ipp.
#pragma once

namespace ipp {

const char* fftwPlanRecord();

} // namespace ipp
