// SPDX-License-Identifier: GPL-3.0-or-later
// The three pattern preset records: the trance gate's "TG_SETTINGS" blob, the arpeggiator's
// "ARP_PRESET" blob and the raw chord record. One reader and one writer per format; readers take
// only what the bytes given actually hold and refuse records that contradict themselves.
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/trance_gate.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// "TG_SETTINGS" as the trance-gate preset writers store it.
struct TranceGateSettingsRecord {
    static constexpr int32_t kHeaderSize = 84;
    static constexpr int32_t kStepSize = 24;
    static constexpr int32_t kNameSize = 16;
    static constexpr int32_t kWrittenSteps = TranceGatePattern::kStepCapacity;
    // 84 + two lanes of 128 steps.
    static constexpr int32_t kWrittenSize = kHeaderSize + 2 * kWrittenSteps * kStepSize;

    float mix = 1.0f;
    float contour = 0.99f;
    float width = 1.0f;
    float gate = 1.0f;
    float decay = 0.0f;
    int32_t mode = 0;
    int32_t length = 16;
    char speedName[kNameSize + 1] = {};
    char delayName[kNameSize + 1] = {};
    char fadeName[kNameSize + 1] = {};
    // Steps 0..stepCount-1 of each lane are the stored ones.
    TranceGatePattern pattern;
    int32_t stepCount = 0;
};

// False for a record that is too short, has another magic, a negative step count, fewer bytes
// than its steps need, or a value that is not a number. record is then unspecified.
bool readTranceGateSettings(const void* data, int32_t size, TranceGateSettingsRecord& record);
// All 128 steps of both lanes.
std::vector<uint8_t> writeTranceGateSettings(const TranceGateSettingsRecord& record);

// "ARP_PRESET" as the arpeggiator preset writers store it.
struct ArpPresetRecord {
    static constexpr int32_t kHeaderSize = 88;
    static constexpr int32_t kStepSize = 20;
    static constexpr int32_t kNameSize = 32;

    int32_t count = CPatternArp::kDefaultLength; // the pattern length
    int32_t octaveCount = 1;                     // "Arp. Octaves" + 1
    char modeName[kNameSize + 1] = {};
    char rateName[kNameSize + 1] = {};
    float shuffle = 0.0f;
    float gate = 1.0f;
    // Steps 0..min(count, 32)-1 are the stored ones; index fields are not stored.
    std::array<ArpStep, CPatternArp::kStepCount> steps{};
};

// False unless the magic is "ARPC", the count is not negative, the stored size is 88 + 20 x count
// and the bytes given hold that many, and every float is a number.
bool readArpPreset(const void* data, int32_t size, ArpPresetRecord& record);
// min(count, 32) steps.
std::vector<uint8_t> writeArpPreset(const ArpPresetRecord& record);

// The 65-byte chord record of ".chordPreset" files.
struct ChordPresetRecord {
    static constexpr size_t kSize = 65;
    static constexpr int kVoices = 4;
    struct Voice {
        uint8_t on = 0;
        int8_t offset = 0;
        float detune = 0.0f;
        float volume = 0.0f;
        float panning = 0.0f;
    };
    uint8_t voiceCount = 0;
    std::array<Voice, kVoices> voices{};
    float mainVolume = 1.0f;
};

// Reads the first 65 bytes over a record of zeros with main volume 1.0, so a short file keeps
// those for its missing tail. False when fewer than four bytes or the magic is not "CHRD".
bool readChordPreset(const void* data, size_t size, ChordPresetRecord& record);
std::array<uint8_t, ChordPresetRecord::kSize> writeChordPreset(const ChordPresetRecord& record);
