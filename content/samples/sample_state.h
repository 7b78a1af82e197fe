// SPDX-License-Identifier: GPL-3.0-or-later
// The values a saved state group holds for one embedded sample, as the sample readers take
// them, and the keys they are stored under. A blob that is absent has a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CSettingStore;

namespace SampleStateKeys {
inline constexpr const char* kFrames = "SAMPLEFRAMES";
inline constexpr const char* kRate = "SAMPLERATE";
inline constexpr const char* kBits = "BITS";
inline constexpr const char* kChannels = "CHANNELS";
inline constexpr const char* kExpId = "EXP_ID";
inline constexpr const char* kPacked[2] = {"WAV_PACK_DATA", "WAV_PACK_DATA_2"};
inline constexpr const char* kRaw[2] = {"DATA0", "DATA1"};
inline constexpr const char* kPath = "FILEPATH";
} // namespace SampleStateKeys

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

// The values of a state group; withPacked also takes "EXP_ID" and the packed blobs. The blobs
// point into the store, which must outlive the values.
SampleStateValues readSampleState(const CSettingStore& store, bool withPacked);

// Copies the raw float blobs into two channel buffers of frames frames, each blob up to the
// buffer's length; a shorter blob leaves the rest silent.
void copyRawChannels(const SampleStateValues& state, int32_t frames, float** channels);

// A state's sample is held to the limits of the file readers (SampleLimits), since a damaged or
// crafted state is as much a file as any other. Null when a sample of frames frames with these
// values may be played, else the reason: no channels or a rate outside the playable range (only
// asked of a state that holds frames).
const char* refusedStateFormat(const SampleStateValues& state, int32_t frames);
// Null when both channels of frames frames hold only playable values, else the reason.
const char* refusedStateValues(float* const* channels, int32_t frames);
