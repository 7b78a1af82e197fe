// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum display's own radix-2 real FFT beside FFTW's planned single-precision real FFT,
// from 512 to 16384 points.
#include "dsp/fft/radix2_fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> window(int n) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(0.1f * i) + 0.25f * std::cos(2.3f * i);
    return x;
}

void BM_FftRadix2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> source = window(n);
    std::vector<float> data(n);
    for (auto _ : state) {
        data = source;
        fftRadix2InPlace(data.data(), n);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FftFftw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> source = window(n);
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    // Plans are made once, outside the timed loop, as outside the audio thread.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), in);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_FftRadix2)->RangeMultiplier(2)->Range(512, 16384);
BENCHMARK(BM_FftFftw)->RangeMultiplier(2)->Range(512, 16384);
