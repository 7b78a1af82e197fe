// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution effect's stored impulse: its parameter values, the impulse path and the
// impulse as 16-bit stereo frames, kept zlib-compressed under the state key "IMPULSE". Owned by
// the impulse processor, built and read on the interface thread.
//
// Record (little-endian):
//   0     char[128]  name, NUL-terminated, zero-padded (written empty)
//   128   int32      total size: 140 x parameter count + 4 x frames + 1180
//   132   int32      offset of the parameter section: 140
//   136   int32      offset of the sample section: 140 + 140 x parameter count + 8
//   140   "PARM", int32 parameter count, then per parameter: id format char[128], value, minimum,
//         maximum (floats)
//   sample section: "SMPL", path char[1024], int32 frame count, frames of int16 left, int16 right
//
// Compressed form: "IMP_", int32 reserved (0), int32 compressed length + 20, int32 record size,
// int32 compressed length, then the record compressed by zlib at level 9.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CImpulseStateRecord {
public:
    static constexpr int32_t kNameSize = 128;
    static constexpr int32_t kHeaderSize = 140;
    static constexpr int32_t kEntryIdSize = 128;
    static constexpr int32_t kEntrySize = 140;
    static constexpr int32_t kPathSize = 1024;
    static constexpr int32_t kFixedSize = 1180;
    static constexpr int32_t kCompressedHeaderSize = 20;
    // Bounds a stored record must keep: more parameters than any version wrote, and an impulse of
    // at most 60 s at 44.1 kHz.
    static constexpr int32_t kMaxParameters = 1024;
    static constexpr int32_t kMaxFrames = 60 * 44100;

    struct Entry {
        std::string id;
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    // A zeroed record for that many parameters and frames, its header and section marks filled
    // in; false (and empty) for counts outside the bounds.
    bool build(int32_t parameterCount, int32_t frames);
    bool isEmpty() const { return bytes.empty(); }
    int32_t getParameterCount() const { return parameterCount; }
    int32_t getFrameCount() const { return frameCount; }
    const std::vector<uint8_t>& getBytes() const { return bytes; }

    void setEntry(int32_t index, const char* id, float value, float minimum, float maximum);
    Entry getEntry(int32_t index) const;
    void setPath(const char* path);
    // Empty for an empty record.
    std::string getPath() const;
    // Stores int(x x 32768) clamped to [-32767, 32767] for every frame.
    void setSamples(const float* left, const float* right);
    // Reads every frame back as s / 32768.
    void getSamples(float* left, float* right) const;

    // The compressed form of the record; null and 0 when compression fails. Valid until the next
    // compress or destruction.
    void compress(const uint8_t** data, int32_t* size);
    // Drops the record, then reads the compressed form. Anything that does not fit its stated
    // sizes leaves the record empty (false).
    bool decompress(const void* data, int32_t size);
    // Reads an uncompressed record; false (empty) unless every offset, count and size fits.
    bool parse(std::vector<uint8_t> record);

private:
    void clear();
    uint8_t* entryAt(int32_t index) { return bytes.data() + kHeaderSize + 8 + index * kEntrySize; }
    const uint8_t* entryAt(int32_t index) const { return bytes.data() + kHeaderSize + 8 + index * kEntrySize; }

    int32_t parameterCount = 0;
    int32_t frameCount = 0;
    int32_t sampleSection = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> compressed;
};
