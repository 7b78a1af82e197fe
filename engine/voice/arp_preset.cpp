// SPDX-License-Identifier: GPL-3.0-or-later
// "ARP_PRESET", little-endian, 88 + 20 x n bytes, n the pattern length (2..32):
//   0  "ARPC" (no terminator)   4 int32 total size (88 + 20 x n)   8 int32 n
//  12  int32 octave count       16 mode name, 48 speed name: 32 bytes each, at most 31
//      characters, zero padded   80 float shuffle   84 float gate
//  88  n step records of 20 bytes: int32 on, int32 first value, int32 second value,
//      float first level, float second level (each widened from the in-memory step)
// The magic is written but not checked; the size field and the step count must agree.
#include "engine/voice/arp_preset.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_values.h"
#include "engine/voice/preset_bytes.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>

using namespace PresetBytes;
using namespace ArpPreset;

namespace {

constexpr int32_t kSizeOffset = 4;
constexpr int32_t kCountOffset = 8;
constexpr int32_t kOctavesOffset = 12;
constexpr int32_t kModeOffset = 16;
constexpr int32_t kSpeedOffset = 48;
constexpr int32_t kShuffleOffset = 80;
constexpr int32_t kGateOffset = 84;

// The size calculation and the writer both take the step count from here, so a block sized for
// some settings fits what is written for them even when their length is out of range. With the
// limits 2 and 32, a length of 40 is stored as 32 steps, 88 + 20 x 32 = 728 bytes.
int32_t storedLength(int32_t length) {
    return std::clamp(length, CPatternArp::kMinLength, CPatternArp::kStepCount);
}

} // namespace

ArpStep defaultArpStep(int32_t index) {
    ArpStep step;
    step.index = index;
    return step;
}

ArpPresetSettings captureArpSettings(const CPatternArp& arp) {
    ArpPresetSettings s;
    s.length = arp.getLength();
    s.octaves = arp.getOctaves();
    s.mode = arp.getMode();
    s.speed = arp.getSpeed();
    s.shuffle = arp.getShuffle();
    s.gate = arp.getGate();
    // Copies the steps past the current length too. They live on in the settings in memory, but
    // the writer stores only the first length steps.
    for (int i = 0; i < CPatternArp::kStepCount; ++i)
        s.steps[i] = arp.getStep(i);
    return s;
}

// The buffer given to writeArpPresetBlob must have at least this many bytes for the same settings,
// as the writer has no size argument to check against.
int32_t arpPresetBlobSize(const ArpPresetSettings& settings) {
    return blobSize(storedLength(settings.length));
}

void writeArpPresetBlob(const ArpPresetSettings& s, uint8_t* out) {
    const int32_t n = storedLength(s.length);
    std::memset(out, 0, static_cast<size_t>(blobSize(n)));
    std::memcpy(out, "ARPC", 4);
    putI32(out + kSizeOffset, blobSize(n));
    putI32(out + kCountOffset, n);
    putI32(out + kOctavesOffset, s.octaves);
    // Mode and speed are stored by name, not by index, so a stored preset keeps its meaning if the
    // tables are reordered.
    putName(out + kModeOffset, kNameField, getArpModeName(s.mode));
    putName(out + kSpeedOffset, kNameField, getArpSpeedName(s.speed));
    putFloat(out + kShuffleOffset, s.shuffle);
    putFloat(out + kGateOffset, s.gate);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = out + kHeaderSize + i * kStepRecordSize;
        const ArpStep& step = s.steps[i];
        putI32(p, step.on);
        putI32(p + 4, step.semitoneOffset);
        putI32(p + 8, step.octaveOffset);
        putFloat(p + 12, step.velocity);
        putFloat(p + 16, step.length);
    }
}

std::optional<ArpPresetSettings> readArpPresetBlob(const void* blob, int32_t size) {
    // The whole header must be present before any field in it is read.
    if (blob == nullptr || size < kHeaderSize)
        return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(blob);
    const int32_t n = getI32(p + kCountOffset);
    // The count is bounded before it enters the size calculation or serves as a loop limit, so a
    // huge or negative value gets no further.
    if (n < CPatternArp::kMinLength || n > CPatternArp::kStepCount)
        return std::nullopt;
    // The size field alone is not trusted: the bytes given must hold the steps it promises.
    if (getI32(p + kSizeOffset) != blobSize(n) || size < blobSize(n))
        return std::nullopt;

    ArpPresetSettings s;
    s.length = n;
    s.octaves = getI32(p + kOctavesOffset);
    // A negative lookup result becomes 0, so a name that is not found selects the first table
    // entry instead of failing the load. The speed below is treated alike.
    s.mode = std::max(0, findArpModeIndex(getName(p + kModeOffset, kNameField).c_str()));
    s.speed = std::max(0, findArpSpeedIndex(getName(p + kSpeedOffset, kNameField).c_str()));
    s.shuffle = getFloat(p + kShuffleOffset);
    s.gate = getFloat(p + kGateOffset);
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i) {
        // Every step of the result is defined, because applyArpSteps hands over all of them,
        // whatever the length.
        if (i >= n) {
            s.steps[i] = defaultArpStep(i);
            continue;
        }
        const uint8_t* r = p + kHeaderSize + i * kStepRecordSize;
        ArpStep& step = s.steps[i];
        // The record holds no index; a step's position in the file supplies it.
        step.index = i;
        step.on = static_cast<uint8_t>(getI32(r));
        // The cast undoes the writer's widening: -12 is stored as the int32 FFFFFFF4 and its low
        // byte F4 gives -12 again.
        step.semitoneOffset = static_cast<int8_t>(getI32(r + 4));
        step.octaveOffset = static_cast<int8_t>(getI32(r + 8));
        step.velocity = getFloat(r + 12);
        step.length = getFloat(r + 16);
    }
    return s;
}

void writeArpPresetEntry(CSettingStore& store, const ArpPresetSettings& settings) {
    // The block is sized from the same settings that are then written, so it fits exactly. If the
    // store returns null, nothing is written.
    if (void* blob = store.allocBlob(kBlobKey, arpPresetBlobSize(settings)))
        writeArpPresetBlob(settings, static_cast<uint8_t*>(blob));
}

std::optional<ArpPresetSettings> readArpPresetEntry(const CSettingStore& store) {
    // Null and 0 are values the reader refuses, so an entry that getBlob leaves unset ends as
    // nullopt. A successful result is a full copy and does not point into the store.
    const void* blob = nullptr;
    int32_t size = 0;
    store.getBlob(kBlobKey, &blob, &size);
    return readArpPresetBlob(blob, size);
}

// Sets only the six header values; the steps travel separately through applyArpSteps, and a whole
// preset needs both calls.
void applyArpParameters(const ArpPresetSettings& s, IPadParameterValues& parameters) {
    parameters.setPadParameter(PadParam::kArpLength, static_cast<float>(s.length));
    // The parameter counts from 0: one octave is set as 0, four octaves as 3.
    parameters.setPadParameter(PadParam::kArpOctaves, static_cast<float>(s.octaves - 1));
    parameters.setPadParameter(PadParam::kArpShuffle, s.shuffle);
    parameters.setPadParameter(PadParam::kArpGate, s.gate);
    parameters.setPadParameter(PadParam::kArpSpeed, static_cast<float>(s.speed));
    parameters.setPadParameter(PadParam::kArpMode, static_cast<float>(s.mode));
}

// Overwrites the steps beyond the preset's length as well, so none of the previous pattern
// reappears if the length is raised later.
void applyArpSteps(const ArpPresetSettings& settings, CPatternArp& arp) {
    for (int i = 0; i < CPatternArp::kStepCount; ++i)
        arp.setStep(i, settings.steps[i]);
}

bool saveArpPresetFile(const char* path, const ArpPresetSettings& settings) {
    CSettingStore store;
    writeArpPresetEntry(store, settings);
    return writePresetFile(path, store);
}

// Only fills the store; the caller gets the settings from it with readArpPresetEntry, which may
// still refuse the entry after a successful file read.
PresetFileStatus loadArpPresetFile(const char* path, CSettingStore& store) {
    return readPresetFile(path, store);
}
