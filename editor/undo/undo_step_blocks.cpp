// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_step_blocks.h"

#include "editor/undo/undo_history.h"
#include "framework/settings/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace UndoBlocks {

namespace {

constexpr int32_t kPadSnapshotPresetPath = 2048;
constexpr int32_t kPadSnapshotLayer = 4096;
constexpr int32_t kPadSnapshotSize = 4100;
constexpr int32_t kInstrumentLastBankPath = 2048;
constexpr int32_t kInstrumentStateSize = 4096;
constexpr int32_t kRecordId = 8;
constexpr int32_t kRecordStartValue = 136;
constexpr int32_t kRecordEndValue = 140;
constexpr int32_t kRecordStartText = 144;
constexpr int32_t kRecordEndText = 399;
constexpr int32_t kMidiBefore = 8;
constexpr int32_t kMidiAfter = 72;

// Copies at most field - 1 bytes, so the field always ends in a NUL.
void putText(uint8_t* field, int32_t fieldSize, const std::string& text) {
    const size_t n = std::min(text.size(), size_t(fieldSize - 1));
    std::memcpy(field, text.data(), n);
}

std::string getText(const uint8_t* field, int32_t fieldSize) {
    const auto* begin = reinterpret_cast<const char*>(field);
    return std::string(begin, strnlen(begin, size_t(fieldSize)));
}

void putFloat(uint8_t* p, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeLE32(p, bits);
}

float getFloat(const uint8_t* p) {
    const uint32_t bits = readLEU32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool fits(int64_t size) {
    return size >= 0 && size <= std::numeric_limits<int32_t>::max();
}

uint8_t* allocate(int64_t size, int32_t* outSize) {
    *outSize = 0;
    if (!fits(size)) {
        return nullptr;
    }
    uint8_t* block = IUndoAbleObject::allocUndoData(int32_t(size));
    if (block != nullptr) {
        *outSize = int32_t(size);
    }
    return block;
}

} // namespace

uint8_t* writeParameterBlock(const std::vector<ParameterRecord>& records, int32_t* size) {
    uint8_t* block = allocate(kParameterHeader + int64_t(kParameterRecordSize) * int64_t(records.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, int32_t(records.size()));
    for (size_t k = 0; k < records.size(); ++k) {
        uint8_t* r = block + kParameterHeader + kParameterRecordSize * k;
        writeLE32(r, uint32_t(records[k].address));
        writeLE32(r + 4, uint32_t(records[k].address >> 32));
        putText(r + kRecordId, kIdField, records[k].id);
        putFloat(r + kRecordStartValue, records[k].startValue);
        putFloat(r + kRecordEndValue, records[k].endValue);
        putText(r + kRecordStartText, kStartTextField, records[k].startText);
        putText(r + kRecordEndText, kEndTextField, records[k].endText);
    }
    return block;
}

bool readParameterBlock(const uint8_t* data, int32_t size, std::vector<ParameterRecord>& records) {
    records.clear();
    if (data == nullptr || size < kParameterHeader) {
        return false;
    }
    const int32_t count = readLE32(data);
    if (count < 0 || int64_t(count) * kParameterRecordSize > int64_t(size) - kParameterHeader) {
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* r = data + kParameterHeader + int64_t(kParameterRecordSize) * k;
        ParameterRecord record;
        record.address = uint64_t(readLEU32(r)) | uint64_t(readLEU32(r + 4)) << 32;
        record.id = getText(r + kRecordId, kIdField);
        record.startValue = getFloat(r + kRecordStartValue);
        record.endValue = getFloat(r + kRecordEndValue);
        record.startText = getText(r + kRecordStartText, kStartTextField);
        record.endText = getText(r + kRecordEndText, kEndTextField);
        records.push_back(std::move(record));
    }
    return true;
}

uint8_t* writePadSnapshot(const PadSnapshot& snapshot, int32_t* size) {
    uint8_t* block = allocate(kPadSnapshotHeader + int64_t(snapshot.padData.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    putText(block, kPathField, snapshot.loadPath);
    putText(block + kPadSnapshotPresetPath, kPathField, snapshot.presetPath);
    writeLE32(block + kPadSnapshotLayer, snapshot.layer);
    writeLE32(block + kPadSnapshotSize, int32_t(snapshot.padData.size()));
    if (!snapshot.padData.empty()) {
        std::memcpy(block + kPadSnapshotHeader, snapshot.padData.data(), snapshot.padData.size());
    }
    return block;
}

bool readPadSnapshot(const uint8_t* data, int32_t size, PadSnapshot& snapshot) {
    if (data == nullptr || size < kPadSnapshotHeader) {
        return false;
    }
    const int32_t n = readLE32(data + kPadSnapshotSize);
    if (n < 0 || n > size - kPadSnapshotHeader) {
        return false;
    }
    snapshot.loadPath = getText(data, kPathField);
    snapshot.presetPath = getText(data + kPadSnapshotPresetPath, kPathField);
    snapshot.layer = readLE32(data + kPadSnapshotLayer);
    snapshot.padData.assign(data + kPadSnapshotHeader, data + kPadSnapshotHeader + n);
    return true;
}

uint8_t* writeInstrumentSnapshot(const InstrumentSnapshot& snapshot, int32_t* size) {
    uint8_t* block = allocate(kInstrumentSnapshotHeader + int64_t(snapshot.state.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    putText(block, kPathField, snapshot.bankPath);
    putText(block + kInstrumentLastBankPath, kPathField, snapshot.lastBankPath);
    writeLE32(block + kInstrumentStateSize, int32_t(snapshot.state.size()));
    if (!snapshot.state.empty()) {
        std::memcpy(block + kInstrumentSnapshotHeader, snapshot.state.data(), snapshot.state.size());
    }
    return block;
}

bool readInstrumentSnapshot(const uint8_t* data, int32_t size, InstrumentSnapshot& snapshot) {
    if (data == nullptr || size < kInstrumentSnapshotHeader) {
        return false;
    }
    const int32_t n = readLE32(data + kInstrumentStateSize);
    if (n < 0 || n > size - kInstrumentSnapshotHeader) {
        return false;
    }
    snapshot.bankPath = getText(data, kPathField);
    snapshot.lastBankPath = getText(data + kInstrumentLastBankPath, kPathField);
    snapshot.state.assign(data + kInstrumentSnapshotHeader, data + kInstrumentSnapshotHeader + n);
    return true;
}

uint8_t* writeMidiSettings(const MidiSettings& settings, int32_t* size) {
    uint8_t* block = allocate(kMidiSettingsSize, size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, settings.pad);
    writeLE32(block + 4, settings.count);
    for (int32_t i = 0; i < kMidiValueCount; ++i) {
        writeLE32(block + kMidiBefore + 4 * i, settings.before[i]);
        writeLE32(block + kMidiAfter + 4 * i, settings.after[i]);
    }
    return block;
}

bool readMidiSettings(const uint8_t* data, int32_t size, MidiSettings& settings) {
    if (data == nullptr || size < kMidiSettingsSize) {
        return false;
    }
    settings.pad = readLE32(data);
    settings.count = readLE32(data + 4);
    if (settings.count < 0 || settings.count > kMidiValueCount) {
        return false;
    }
    for (int32_t i = 0; i < kMidiValueCount; ++i) {
        settings.before[i] = readLE32(data + kMidiBefore + 4 * i);
        settings.after[i] = readLE32(data + kMidiAfter + 4 * i);
    }
    return true;
}

uint8_t* writeParameterList(const ParameterList& list, int32_t* size) {
    const int64_t count = int64_t(list.entries.size());
    uint8_t* block = allocate(8 + kParameterListEntrySize * (count + 1), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, list.pad);
    writeLE32(block + 4, int32_t(count));
    for (size_t k = 0; k < list.entries.size(); ++k) {
        uint8_t* e = block + 8 + kParameterListEntrySize * k;
        writeLE32(e, list.entries[k].index);
        putFloat(e + 4, list.entries[k].after);
        putFloat(e + 8, list.entries[k].before);
    }
    return block;
}

bool readParameterList(const uint8_t* data, int32_t size, ParameterList& list) {
    list.entries.clear();
    if (data == nullptr || size < 8) {
        return false;
    }
    list.pad = readLE32(data);
    const int32_t count = readLE32(data + 4);
    if (count < 0 || int64_t(count) * kParameterListEntrySize > int64_t(size) - 8) {
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* e = data + 8 + int64_t(kParameterListEntrySize) * k;
        list.entries.push_back({readLE32(e), getFloat(e + 4), getFloat(e + 8)});
    }
    return true;
}

namespace {

constexpr int32_t kEffectHeader = 32;
constexpr int32_t kChainLoadHeader = 28;

// The n bytes behind a header, when the block holds them.
bool tail(const uint8_t* data, int32_t size, int32_t header, int32_t n, std::vector<uint8_t>& out) {
    if (n < 0 || n > size - header) {
        return false;
    }
    out.assign(data + header, data + header + n);
    return true;
}

} // namespace

uint8_t* writeEffectAssign(const EffectAssign& step, int32_t* size) {
    uint8_t* block = allocate(kEffectHeader + int64_t(step.slotState.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block + 8, step.pad);
    writeLE32(block + 12, step.slot);
    writeLE32(block + 16, step.newEffectId);
    writeLE32(block + 20, step.openEditorSlot);
    block[24] = step.wasEmpty ? 1 : 0;
    writeLE32(block + 28, int32_t(step.slotState.size()));
    if (!step.slotState.empty()) {
        std::memcpy(block + kEffectHeader, step.slotState.data(), step.slotState.size());
    }
    return block;
}

bool readEffectAssign(const uint8_t* data, int32_t size, EffectAssign& step) {
    if (data == nullptr || size < kEffectHeader) {
        return false;
    }
    step.pad = readLE32(data + 8);
    step.slot = readLE32(data + 12);
    step.newEffectId = readLE32(data + 16);
    step.openEditorSlot = readLE32(data + 20);
    step.wasEmpty = data[24] != 0;
    return tail(data, size, kEffectHeader, readLE32(data + 28), step.slotState);
}

uint8_t* writeEffectChainLoad(const EffectChainLoad& step, int32_t* size) {
    const int64_t a = int64_t(step.after.size());
    const int64_t b = int64_t(step.before.size());
    uint8_t* block = allocate(a + b + 32, size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block + 8, step.pad);
    writeLE32(block + 12, step.openEditorSlot);
    writeLE32(block + 16, int32_t(a));
    writeLE32(block + 20, int32_t(b));
    writeLE32(block + 24, int32_t(a));
    if (a > 0) {
        std::memcpy(block + kChainLoadHeader, step.after.data(), size_t(a));
    }
    if (b > 0) {
        std::memcpy(block + kChainLoadHeader + a, step.before.data(), size_t(b));
    }
    return block;
}

bool readEffectChainLoad(const uint8_t* data, int32_t size, EffectChainLoad& step) {
    if (data == nullptr || size < kChainLoadHeader) {
        return false;
    }
    step.pad = readLE32(data + 8);
    step.openEditorSlot = readLE32(data + 12);
    const int32_t a = readLE32(data + 16);
    const int32_t b = readLE32(data + 20);
    if (a < 0 || b < 0 || int64_t(a) + b > int64_t(size) - kChainLoadHeader) {
        return false;
    }
    step.after.assign(data + kChainLoadHeader, data + kChainLoadHeader + a);
    step.before.assign(data + kChainLoadHeader + a, data + kChainLoadHeader + a + b);
    return true;
}

uint8_t* writeEffectSwap(const EffectSwap& step, int32_t* size) {
    uint8_t* block = allocate(kEffectHeader + int64_t(step.chainBefore.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block + 8, step.pad);
    writeLE32(block + 12, step.openEditorSlot);
    writeLE32(block + 16, step.first);
    writeLE32(block + 20, step.second);
    block[24] = step.move ? 1 : 0;
    writeLE32(block + 28, int32_t(step.chainBefore.size()));
    if (!step.chainBefore.empty()) {
        std::memcpy(block + kEffectHeader, step.chainBefore.data(), step.chainBefore.size());
    }
    return block;
}

bool readEffectSwap(const uint8_t* data, int32_t size, EffectSwap& step) {
    if (data == nullptr || size < kEffectHeader) {
        return false;
    }
    step.pad = readLE32(data + 8);
    step.openEditorSlot = readLE32(data + 12);
    step.first = readLE32(data + 16);
    step.second = readLE32(data + 20);
    step.move = data[24] != 0;
    return tail(data, size, kEffectHeader, readLE32(data + 28), step.chainBefore);
}

uint8_t* writeEffectPreset(const EffectPreset& step, int32_t* size) {
    // One byte more than the layout's sum: the state starts at 331, the block is n + 332.
    uint8_t* block = allocate(kEffectPresetHeader + 1 + int64_t(step.stateBefore.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, step.pad);
    writeLE32(block + 4, step.slot);
    writeLE32(block + 8, int32_t(step.stateBefore.size()));
    putText(block + 12, kEffectPresetNameField, step.nameBefore);
    putText(block + 76, kEffectPresetPathField, step.path);
    if (!step.stateBefore.empty()) {
        std::memcpy(block + kEffectPresetHeader, step.stateBefore.data(), step.stateBefore.size());
    }
    return block;
}

bool readEffectPreset(const uint8_t* data, int32_t size, EffectPreset& step) {
    if (data == nullptr || size < kEffectPresetHeader) {
        return false;
    }
    step.pad = readLE32(data);
    step.slot = readLE32(data + 4);
    step.nameBefore = getText(data + 12, kEffectPresetNameField);
    step.path = getText(data + 76, kEffectPresetPathField);
    const int32_t n = readLE32(data + 8);
    if (n < 0 || n > size - kEffectPresetHeader) {
        return false;
    }
    step.stateBefore.assign(data + kEffectPresetHeader, data + kEffectPresetHeader + n);
    return true;
}

uint8_t* writeEffectEditorData(const EffectEditorData& step, int32_t* size) {
    uint8_t* block = allocate(kEffectEditorHeader + int64_t(step.data.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, step.pad);
    writeLE32(block + 4, step.slot);
    writeLE32(block + 8, int32_t(step.data.size()));
    if (!step.data.empty()) {
        std::memcpy(block + kEffectEditorHeader, step.data.data(), step.data.size());
    }
    return block;
}

bool readEffectEditorData(const uint8_t* data, int32_t size, EffectEditorData& step) {
    if (data == nullptr || size < kEffectEditorHeader) {
        return false;
    }
    step.pad = readLE32(data);
    step.slot = readLE32(data + 4);
    const int32_t n = readLE32(data + 8);
    if (n < 0 || n > size - kEffectEditorHeader) {
        return false;
    }
    step.data.assign(data + kEffectEditorHeader, data + kEffectEditorHeader + n);
    return true;
}

uint8_t* writeEnvelopePreset(const EnvelopePreset& step, int32_t* size) {
    uint8_t* block = allocate(kEnvelopePresetHeader + int64_t(step.chunkBefore.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    putText(block, kPathField, step.path);
    writeLE32(block + 2048, step.envelope);
    putText(block + 2052, kEnvelopeNameField, step.nameBefore);
    writeLE32(block + 2184, int32_t(step.chunkBefore.size()));
    if (!step.chunkBefore.empty()) {
        std::memcpy(block + kEnvelopePresetHeader, step.chunkBefore.data(), step.chunkBefore.size());
    }
    return block;
}

bool readEnvelopePreset(const uint8_t* data, int32_t size, EnvelopePreset& step) {
    if (data == nullptr || size < kEnvelopePresetHeader) {
        return false;
    }
    const int32_t n = readLE32(data + 2184);
    if (n < 0 || n > size - kEnvelopePresetHeader) {
        return false;
    }
    step.path = getText(data, kPathField);
    step.envelope = readLE32(data + 2048);
    step.nameBefore = getText(data + 2052, kEnvelopeNameField);
    step.chunkBefore.assign(data + kEnvelopePresetHeader, data + kEnvelopePresetHeader + n);
    return true;
}

uint8_t* writePatternPreset(const PatternPreset& step, int32_t* size) {
    // The state starts at 327 and the block is n + 328 bytes.
    uint8_t* block = allocate(kPatternPresetHeader + 1 + int64_t(step.stateBefore.size()), size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block, step.pad);
    writeLE32(block + 4, int32_t(step.stateBefore.size()));
    putText(block + 8, kEffectPresetNameField, step.nameBefore);
    putText(block + 72, kEffectPresetPathField, step.path);
    if (!step.stateBefore.empty()) {
        std::memcpy(block + kPatternPresetHeader, step.stateBefore.data(), step.stateBefore.size());
    }
    return block;
}

bool readPatternPreset(const uint8_t* data, int32_t size, PatternPreset& step) {
    if (data == nullptr || size < kPatternPresetHeader) {
        return false;
    }
    const int32_t n = readLE32(data + 4);
    if (n < 0 || n > size - kPatternPresetHeader) {
        return false;
    }
    step.pad = readLE32(data);
    step.nameBefore = getText(data + 8, kEffectPresetNameField);
    step.path = getText(data + 72, kEffectPresetPathField);
    step.stateBefore.assign(data + kPatternPresetHeader, data + kPatternPresetHeader + n);
    return true;
}

uint8_t* writeModulationChange(const ModulationChange& change, bool byIds, int32_t* size) {
    uint8_t* block = allocate(kModulationSize, size);
    if (block == nullptr) {
        return nullptr;
    }
    writeLE32(block + 8, change.slot);
    if (byIds) {
        putText(block + 16, kIdField, change.idBefore);
        putText(block + 144, kIdField, change.idAfter);
    } else {
        block[16] = change.valueBefore ? 1 : 0;
        block[17] = change.valueAfter ? 1 : 0;
    }
    return block;
}

bool readModulationChange(const uint8_t* data, int32_t size, bool byIds, ModulationChange& change) {
    if (data == nullptr || size < kModulationSize) {
        return false;
    }
    change.slot = readLE32(data + 8);
    if (byIds) {
        change.idBefore = getText(data + 16, kIdField);
        change.idAfter = getText(data + 144, kIdField);
    } else {
        change.valueBefore = data[16] != 0;
        change.valueAfter = data[17] != 0;
    }
    return true;
}

void putSamplePath(uint8_t* block, int32_t half, int32_t pad, int32_t layer, const std::string& path) {
    putText(block + kAllSamplesHalf * half + kSamplePadEntry * pad + kSamplePathField * layer, kSamplePathField, path);
}

std::string getSamplePath(const uint8_t* block, int32_t half, int32_t pad, int32_t layer) {
    return getText(block + kAllSamplesHalf * half + kSamplePadEntry * pad + kSamplePathField * layer, kSamplePathField);
}

void putArpPattern(uint8_t* block, int32_t half, const std::vector<ArpPatternStep>& steps) {
    uint8_t* base = block + kArpPatternSize * half;
    for (size_t i = 0; i < steps.size() && i < size_t(kArpSteps); ++i) {
        uint8_t* p = base + kPatternStepSize * i;
        writeLE32(p, steps[i].index);
        p[4] = steps[i].on;
        p[5] = uint8_t(steps[i].semitoneOffset);
        p[6] = uint8_t(steps[i].octaveOffset);
        putFloat(p + 8, steps[i].velocity);
        putFloat(p + 12, steps[i].length);
    }
}

std::vector<ArpPatternStep> getArpPattern(const uint8_t* block, int32_t half) {
    std::vector<ArpPatternStep> steps(kArpSteps);
    const uint8_t* base = block + kArpPatternSize * half;
    for (int32_t i = 0; i < kArpSteps; ++i) {
        const uint8_t* p = base + kPatternStepSize * i;
        steps[size_t(i)] = {readLE32(p), p[4], int8_t(p[5]), int8_t(p[6]), getFloat(p + 8), getFloat(p + 12)};
    }
    return steps;
}

void putTGPattern(uint8_t* block, int32_t half, const std::vector<std::vector<TGPatternStep>>& lanes) {
    uint8_t* base = block + kTGPatternSize * half;
    for (size_t lane = 0; lane < lanes.size() && lane < 2; ++lane) {
        for (size_t i = 0; i < lanes[lane].size() && i < size_t(kTGLaneSteps); ++i) {
            const TGPatternStep& step = lanes[lane][i];
            uint8_t* p = base + kPatternStepSize * (lane * kTGLaneSteps + i);
            putFloat(p, step.level);
            putFloat(p + 4, step.secondLevel);
            putFloat(p + 8, step.linkLevel);
            p[12] = step.on ? 1 : 0;
            p[13] = step.link ? 1 : 0;
        }
    }
}

std::vector<std::vector<TGPatternStep>> getTGPattern(const uint8_t* block, int32_t half) {
    std::vector<std::vector<TGPatternStep>> lanes(2, std::vector<TGPatternStep>(kTGLaneSteps));
    const uint8_t* base = block + kTGPatternSize * half;
    for (size_t lane = 0; lane < 2; ++lane) {
        for (size_t i = 0; i < size_t(kTGLaneSteps); ++i) {
            const uint8_t* p = base + kPatternStepSize * (lane * kTGLaneSteps + i);
            lanes[lane][i] = {p[12] != 0, getFloat(p), getFloat(p + 4), p[13] != 0, getFloat(p + 8)};
        }
    }
    return lanes;
}

} // namespace UndoBlocks
