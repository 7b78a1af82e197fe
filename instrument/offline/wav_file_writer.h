// SPDX-License-Identifier: GPL-3.0-or-later
// Writes stereo audio as a WAV file of 32-bit float samples, the offline host's output.
// Layout (little-endian): "RIFF", u32 size, "WAVE"; "fmt " u32 18: u16 3 (float), u16 2 channels,
// u32 rate, u32 bytes per second, u16 8 (block alignment), u16 32 bits, u16 0 (no extension);
// "fact" u32 4: u32 frames; "data" u32 size: interleaved left/right floats.
#pragma once

#include <cstdint>
#include <string>

class CWavFileWriter {
public:
    // False with a message in error when the file cannot be written whole.
    static bool write(const std::string& path, const float* left, const float* right, int64_t frames,
                      uint32_t sampleRate, std::string& error);
};
