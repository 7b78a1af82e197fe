// SPDX-License-Identifier: GPL-3.0-or-later
// ".chordPreset", exactly 65 bytes, little-endian, unaligned:
//   0  "CHRD" (no terminator)   4  uint8 entry count (written as 4)
//   5  four voice records of 10 bytes: uint8 on, int8 offset in semitones, float detune,
//      float volume
//  45  float main volume        49  four floats: panning of voices 1..4
#include "engine/voice/chord_preset.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_values.h"
#include "engine/voice/preset_bytes.h"
#include "framework/core/files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace PresetBytes;
using namespace ChordPreset;

namespace {

// A character array rather than a string literal, so sizeof gives 4 with no terminator to leave
// out.
constexpr uint8_t kMagic[4] = {'C', 'H', 'R', 'D'};
constexpr int32_t kCountOffset = 4;
constexpr int32_t kVoicesOffset = 5;
// Packed as 1 + 1 + 4 + 4 bytes, which is why fields are written one by one and not as a copied
// struct, whose floats the compiler would align. The offsets follow from it: 5 + 4 x 10 = 45, then
// 49 after the main volume, and 49 + 16 = 65.
constexpr int32_t kVoiceSize = 10;
constexpr int32_t kMainVolumeOffset = 45;
constexpr int32_t kPanningOffset = 49;
constexpr float kOnThreshold = 0.5f;

// The pad rows of one chorder voice.
struct ChordVoiceRows {
    int32_t on, offset, detune, volume, panning;
};
// Row k belongs to voice k of the record, so the order here decides which parameters a stored
// voice reaches. A row left out would still compile and be filled with zero ids.
constexpr ChordVoiceRows kVoiceRows[ChordPresetRecord::kVoices] = {
    {PadParam::kChorderEnabled1, PadParam::kChorderOffset1, PadParam::kChorderDetune1, PadParam::kChorderVolume1,
     PadParam::kChorderPanorama1},
    {PadParam::kChorderEnabled2, PadParam::kChorderOffset2, PadParam::kChorderDetune2, PadParam::kChorderVolume2,
     PadParam::kChorderPanorama2},
    {PadParam::kChorderEnabled3, PadParam::kChorderOffset3, PadParam::kChorderDetune3, PadParam::kChorderVolume3,
     PadParam::kChorderPanorama3},
    {PadParam::kChorderEnabled4, PadParam::kChorderOffset4, PadParam::kChorderDetune4, PadParam::kChorderVolume4,
     PadParam::kChorderPanorama4},
};

} // namespace

void writeChordPreset(const ChordPresetRecord& record, uint8_t out[kFileSize]) {
    std::memset(out, 0, kFileSize);
    std::memcpy(out, kMagic, sizeof(kMagic));
    out[kCountOffset] = record.count;
    for (int k = 0; k < ChordPresetRecord::kVoices; ++k) {
        // For k = 2 the record starts at 5 + 20 = 25: on at 25, offset at 26, detune at 27, volume
        // at 31. Its panning lies outside the record, at 49 + 8 = 57.
        uint8_t* p = out + kVoicesOffset + k * kVoiceSize;
        const ChordVoiceRecord& voice = record.voices[k];
        p[0] = voice.on;
        // A negative offset is stored as its two's complement byte: -12 becomes 244, and the
        // reader's cast to int8_t makes it -12 again.
        p[1] = static_cast<uint8_t>(voice.offset);
        putFloat(p + 2, voice.detune);
        putFloat(p + 6, voice.volume);
        putFloat(out + kPanningOffset + 4 * k, record.panning[k]);
    }
    putFloat(out + kMainVolumeOffset, record.mainVolume);
}

int32_t readChordPreset(const uint8_t bytes[kFileSize], ChordPresetRecord& record) {
    // Only zero against non-zero carries meaning here: memcmp may return a negative or a positive
    // number for a wrong magic.
    if (const int result = std::memcmp(bytes, kMagic, sizeof(kMagic)); result != 0)
        return result;
    ChordPresetRecord r;
    // Kept as stored, even above 4. All four voice records are read whatever it says, since the
    // file has a fixed size, and applyChordPreset limits it on use.
    r.count = bytes[kCountOffset];
    for (int k = 0; k < ChordPresetRecord::kVoices; ++k) {
        const uint8_t* p = bytes + kVoicesOffset + k * kVoiceSize;
        r.voices[k].on = p[0];
        r.voices[k].offset = static_cast<int8_t>(p[1]);
        r.voices[k].detune = getFloat(p + 2);
        r.voices[k].volume = getFloat(p + 6);
        r.panning[k] = getFloat(bytes + kPanningOffset + 4 * k);
    }
    r.mainVolume = getFloat(bytes + kMainVolumeOffset);
    record = r;
    return 0;
}

ChordPresetRecord captureChordPreset(const IPadParameterValues& parameters) {
    ChordPresetRecord r;
    r.count = ChordPresetRecord::kVoices;
    for (int k = 0; k < ChordPresetRecord::kVoices; ++k) {
        const ChordVoiceRows& rows = kVoiceRows[k];
        ChordVoiceRecord& voice = r.voices[k];
        // A value of exactly 0.5 counts as on.
        voice.on = parameters.getPadParameter(rows.on) >= kOnThreshold ? 1 : 0;
        const float offset = std::round(parameters.getPadParameter(rows.offset));
        // Limits come before the cast because converting a float outside the int8_t range is
        // undefined, and clamp would let a NaN through, hence the finite test. So -3.6 is rounded
        // to -4, 200 becomes 127, and NaN or infinity becomes 0.
        voice.offset = static_cast<int8_t>(std::isfinite(offset) ? std::clamp(offset, -128.0f, 127.0f) : 0.0f);
        voice.detune = parameters.getPadParameter(rows.detune);
        voice.volume = parameters.getPadParameter(rows.volume);
        r.panning[k] = parameters.getPadParameter(rows.panning);
    }
    r.mainVolume = parameters.getPadParameter(PadParam::kChorderGlobalVolume);
    return r;
}

void applyChordPreset(const ChordPresetRecord& record, IPadParameterValues& parameters) {
    // A smaller count leaves the remaining voices' parameters as they are: with 2, voices 3 and 4
    // keep their settings. The main volume is set even for a count of 0.
    const int voices = std::min<int>(record.count, ChordPresetRecord::kVoices);
    for (int k = 0; k < voices; ++k) {
        const ChordVoiceRows& rows = kVoiceRows[k];
        const ChordVoiceRecord& voice = record.voices[k];
        parameters.setPadParameter(rows.on, voice.on != 0 ? 1.0f : 0.0f);
        parameters.setPadParameter(rows.offset, static_cast<float>(voice.offset));
        parameters.setPadParameter(rows.detune, voice.detune);
        parameters.setPadParameter(rows.volume, voice.volume);
        parameters.setPadParameter(rows.panning, record.panning[k]);
    }
    parameters.setPadParameter(PadParam::kChorderGlobalVolume, record.mainVolume);
}

bool saveChordPresetFile(const char* path, const ChordPresetRecord& record) {
    uint8_t bytes[kFileSize];
    writeChordPreset(record, bytes);
    // The null test comes first, so writeFile is not called without a path.
    return path != nullptr && Core::writeFile(path, bytes, kFileSize) == Core::kFileOk;
}

int32_t loadChordPresetFile(const char* path, ChordPresetRecord& record) {
    // Anything but exactly one record is refused before a byte of it is used.
    if (path == nullptr || Core::getFileSize(path) != kFileSize)
        return kReadError;
    uint8_t bytes[kFileSize] = {};
    // The earlier size check does not replace this one, as the file can change or fail between the
    // two calls. On failure the record has not been touched yet.
    if (Core::readFile(path, bytes, kFileSize) != Core::kFileOk)
        return kReadError;
    return readChordPreset(bytes, record);
}
