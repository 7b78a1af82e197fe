// SPDX-License-Identifier: GPL-3.0-or-later
// The system's lossless sample coder: a second-order predictor whose residuals are written as an
// adaptive bit length plus the value bits, one bit stream per channel. Saved states, packed WAV
// files and the preview cache all store sample data in this form.
//
// Stream layout: byte 0 is the mode (bit 0 set: 24-bit samples, clear: 16-bit samples); the bit
// stream follows, least significant bit first within each byte and within each field. The high
// bits of the last byte that no field fills are ones. The stream holds no sample count.
#pragma once

#include <cstddef>
#include <cstdint>

// Mode bit 0 of the packer's mode argument and of the stream's first byte.
inline constexpr int32_t kPackMode16Bit = 0;
inline constexpr int32_t kPackMode24Bit = 1;

// Bytes the destination of packSampleData must hold for count samples.
constexpr size_t packedSizeBound(int32_t count, int32_t mode) {
    const size_t perSample = (mode & kPackMode24Bit) ? 11 : 8;
    return 2 + perSample * static_cast<size_t>(count < 0 ? 0 : count);
}

// Packs count samples (signed 16-bit values, or 3-byte little-endian values in 24-bit mode) and
// returns the number of bytes written, the mode byte included.
int64_t packSampleData(uint8_t* destination, const void* source, int32_t count, int32_t mode);

// Unpacks count samples from packed[0 .. packedSize) into destination (16-bit values, or 3-byte
// little-endian values in 24-bit mode). The stream's first byte picks the mode, so a caller that
// sized the destination for 16-bit values checks that byte first. Never reads outside the bytes given: when the stream
// ends or is damaged before count samples came out, the rest of the destination is silence and the result is false.
bool unpackSampleData(void* destination, int32_t count, const uint8_t* packed, size_t packedSize);
