// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/presets/chord_preset.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/pad_value_readings.h"
#include "engine/voice/pad_parameter_values.h"
#include "framework/core/files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace ChordPreset;

namespace {

// Moves a chord preset between the pad's chorder parameters and a fixed-size file. Capture and
// apply walk the same row table, so voice k of a record means the same parameters in both
// directions. Loading a file fills a record and leaves the pad alone; the caller passes that
// record to applyChordPreset afterwards.
constexpr char kMagic[4] = {'C', 'H', 'R', 'D'};

// The pad rows of one chorder voice.
struct ChordVoiceRows {
    int32_t on, offset, detune, volume, panning;
};
// Entry k belongs to voice k of the record. The columns follow the member order of ChordVoiceRows,
// since the entries are initialised by position.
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

ChordPresetRecord captureChordPreset(const IPadParameterValues& parameters) {
    ChordPresetRecord r;
    r.voiceCount = ChordPresetRecord::kVoices;
    for (int k = 0; k < ChordPresetRecord::kVoices; ++k) {
        const ChordVoiceRows& rows = kVoiceRows[k];
        ChordPresetRecord::Voice& voice = r.voices[k];
        // A preset keeps what the pad plays.
        voice.on = ValueForm::isOn(padValueReading(rows.on), parameters.getPadParameter(rows.on)) ? 1 : 0;
        const int32_t offset = ValueForm::index(padValueReading(rows.offset), parameters.getPadParameter(rows.offset));
        // The record keeps the offset in a signed byte, so it is limited before the cast: 200 is
        // stored as 127 instead of wrapping to a negative offset.
        voice.offset = static_cast<int8_t>(std::clamp(offset, -128, 127));
        voice.detune = parameters.getPadParameter(rows.detune);
        voice.volume = parameters.getPadParameter(rows.volume);
        voice.panning = parameters.getPadParameter(rows.panning);
    }
    r.mainVolume = parameters.getPadParameter(PadParam::kChorderGlobalVolume);
    return r;
}

void applyChordPreset(const ChordPresetRecord& record, IPadParameterValues& parameters) {
    // A record with fewer voices leaves the parameters of the remaining ones as they are: with a
    // count of 2, voices 3 and 4 keep their settings. A larger count is cut to the four rows that
    // exist.
    const int voices = std::min<int>(record.voiceCount, ChordPresetRecord::kVoices);
    for (int k = 0; k < voices; ++k) {
        const ChordVoiceRows& rows = kVoiceRows[k];
        const ChordPresetRecord::Voice& voice = record.voices[k];
        // Any nonzero flag switches the voice on, and the pad receives exactly 1 or 0.
        parameters.setPadParameter(rows.on, voice.on != 0 ? 1.0f : 0.0f);
        parameters.setPadParameter(rows.offset, static_cast<float>(voice.offset));
        parameters.setPadParameter(rows.detune, voice.detune);
        parameters.setPadParameter(rows.volume, voice.volume);
        parameters.setPadParameter(rows.panning, voice.panning);
    }
    parameters.setPadParameter(PadParam::kChorderGlobalVolume, record.mainVolume);
}

bool saveChordPresetFile(const char* path, const ChordPresetRecord& record) {
    const std::array<uint8_t, ChordPresetRecord::kSize> bytes = writeChordPreset(record);
    return path != nullptr && Core::writeFile(path, bytes.data(), kFileSize) == Core::kFileOk;
}

int32_t loadChordPresetFile(const char* path, ChordPresetRecord& record) {
    // The exact size is required before reading, so the fixed buffer below holds the whole file.
    if (path == nullptr || Core::getFileSize(path) != kFileSize)
        return kReadError;
    uint8_t bytes[kFileSize] = {};
    if (Core::readFile(path, bytes, kFileSize) != Core::kFileOk)
        return kReadError;
    // The nonzero comparison result is passed on as it is and may have either sign, so callers can
    // rely on 0 alone to mean success.
    if (const int result = std::memcmp(bytes, kMagic, sizeof(kMagic)); result != 0)
        return result;
    // Parsing goes into a local record, which is copied out after the last check; a failed load
    // therefore keeps the caller's record.
    ChordPresetRecord read;
    if (!readChordPreset(bytes, sizeof(bytes), read))
        return kReadError;
    record = read;
    return 0;
}
