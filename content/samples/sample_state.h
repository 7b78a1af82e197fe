// SPDX-License-Identifier: GPL-3.0-or-later
// The values a saved state holds for one embedded sample ("SAMPLEFRAMES", "SAMPLERATE", "BITS",
// "CHANNELS", "EXP_ID", "WAV_PACK_DATA", "WAV_PACK_DATA_2", "DATA0", "DATA1", "FILEPATH"), as the
// sample readers take them; a blob that is absent has a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SampleStateValues {
    struct Blob {
        const uint8_t* data = nullptr;
        size_t size = 0;
        bool present() const { return data != nullptr && size > 0; }
    };

    int32_t frames = 0;
    float sampleRate = 0.0f;
    int32_t bits = 0;
    int32_t channels = 0;
    int32_t expId = 0;
    Blob packed[2];
    Blob raw[2];
    std::string path;
};

// Copies the raw float blobs into two channel buffers of frames frames, each blob up to the
// buffer's length; a shorter blob leaves the rest silent.
void copyRawChannels(const SampleStateValues& state, int32_t frames, float** channels);
