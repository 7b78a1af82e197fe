// SPDX-License-Identifier: GPL-3.0-or-later
// A plain uniformly partitioned overlap-save convolver on the same FFT layer, for the convolution
// benchmark to check against and compare with: one partition size for the whole impulse, every
// product on the calling thread, a latency of one partition, unit gain.
#pragma once

#include "platform/ipp/ipp_fft.h"

#include <algorithm>
#include <vector>

class CPlainUniformConvolver {
public:
    CPlainUniformConvolver(int order, const float* impulse, int frames)
        : fft(order), n(1 << order), p(n / 2), count((frames + p - 1) / p), input(static_cast<size_t>(n)),
          spectrum(static_cast<size_t>(n)), sum(static_cast<size_t>(n)), result(static_cast<size_t>(n)),
          collected(static_cast<size_t>(p)), pending(static_cast<size_t>(p)) {
        partitions.resize(static_cast<size_t>(count));
        history.assign(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(n), 0.0f));
        for (int k = 0; k < count; ++k) {
            std::vector<float> padded(static_cast<size_t>(n), 0.0f);
            const int length = std::min(p, frames - k * p);
            std::copy(impulse + k * p, impulse + k * p + length, padded.begin());
            partitions[static_cast<size_t>(k)].resize(static_cast<size_t>(n));
            fft.forward(padded.data(), partitions[static_cast<size_t>(k)].data());
        }
    }

    // Any block length; the output is the convolution one partition late.
    void process(const float* in, float* out, int frames) {
        for (int i = 0; i < frames; ++i) {
            collected[static_cast<size_t>(fill)] = in[i];
            out[i] = pending[static_cast<size_t>(fill)];
            if (++fill == p) {
                fill = 0;
                period();
            }
        }
    }

private:
    void period() {
        // The last two blocks of input, transformed; the newest spectrum goes first in the ring.
        std::copy(input.begin() + p, input.end(), input.begin());
        std::copy(collected.begin(), collected.end(), input.begin() + p);
        newest = (newest + 1) % count;
        fft.forward(input.data(), history[static_cast<size_t>(newest)].data());
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = 0; k < count; ++k) {
            const auto& x = history[static_cast<size_t>((newest - k + count) % count)];
            ipp::addProductPerm(x.data(), partitions[static_cast<size_t>(k)].data(), sum.data(), n);
        }
        fft.inverse(sum.data(), result.data());
        const float scale = 1.0f / static_cast<float>(n);
        for (int i = 0; i < p; ++i) {
            pending[static_cast<size_t>(i)] = result[static_cast<size_t>(p + i)] * scale;
        }
    }

    ipp::CRealFFT fft;
    int n;
    int p;
    int count;
    std::vector<std::vector<float>> partitions;
    std::vector<std::vector<float>> history;
    std::vector<float> input, spectrum, sum, result, collected, pending;
    int fill = 0;
    int newest = 0;
};
