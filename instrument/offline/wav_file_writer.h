// SPDX-License-Identifier: GPL-3.0-or-later
// Writes audio as WAV data of 32-bit float samples: stereo renders to a file (the offline host's
// output) and mono or stereo sounds to memory (the demo kit, read back by the sample readers).
// Layout (little-endian): "RIFF", u32 size, "WAVE"; "fmt " u32 18: u16 3 (float), u16 channels,
// u32 rate, u32 bytes per second, u16 block alignment, u16 32 bits, u16 0 (no extension);
// "fact" u32 4: u32 frames; "data" u32 size: interleaved floats, channel 0 first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWavFileWriter {
public:
    static constexpr uint32_t kHeaderBytes = 12 + (8 + 18) + (8 + 4) + 8;
    static constexpr uint32_t kMaxChannels = 2;

    // False with a message in error when the file cannot be written whole; the file is written
    // beside the path and renamed over it when whole, so a failure leaves what was there.
    static bool write(const std::string& path, const float* left, const float* right, int64_t frames,
                      uint32_t sampleRate, std::string& error);
    // The most frames a file of channelCount channels holds (its RIFF size field is 32-bit).
    static int64_t maxFrames(uint32_t channelCount);
    // The bytes of a whole file of channelCount channels and frames.
    static uint64_t fileBytes(uint32_t channelCount, int64_t frames);
    // The header a file of that many frames starts with, the samples following it; empty for a
    // channel count outside 1..2 or more frames than maxFrames.
    static std::vector<uint8_t> header(uint32_t channelCount, int64_t frames, uint32_t sampleRate);
    // The whole WAV image of channelCount (1 or 2) channels; empty for no channels, a channel
    // count outside 1..2 or more frames than a RIFF size field holds.
    static std::vector<uint8_t> encode(const float* const* channels, uint32_t channelCount, int64_t frames,
                                       uint32_t sampleRate);
};
