// SPDX-License-Identifier: GPL-3.0-or-later
// 32-bit float WAV images whose frame values are known exactly, for the sample store tests and
// benchmarks.
#pragma once

#include "tests/support/sample_file_bytes.h"

#include <bit>
#include <cstdint>

namespace SampleImages {

// Frame f of channel c holds value(f, c).
template <typename Value>
testing_support::Bytes floatWav(uint16_t channels, int32_t frames, Value value, bool loop = false) {
    testing_support::Bytes data;
    for (int32_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            testing_support::putLE(data, std::bit_cast<uint32_t>(static_cast<float>(value(f, c))), 4);
        }
    }
    const testing_support::WavFormat format{3, channels, 44100, static_cast<uint16_t>(4 * channels), 32};
    std::vector<testing_support::Bytes> chunks = {
        testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
        testing_support::chunk("data", data, false)};
    if (loop) {
        chunks.push_back(
            testing_support::chunk("smpl", testing_support::smplBody(1, 0, static_cast<uint32_t>(frames - 1)), false));
    }
    return testing_support::riff(chunks);
}

// Left f, right -f.
inline testing_support::Bytes rampWav(int32_t frames) {
    return floatWav(2, frames, [](int32_t f, int c) { return c == 0 ? f : -f; });
}

} // namespace SampleImages
