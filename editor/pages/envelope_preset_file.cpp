// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_preset_file.h"

#include "editor/main/drum_pad_controller.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/chunk_file.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

constexpr EnvelopePresetValue kAmpValues[] = {
    {"AttackTime", 0},   {"AttackLevel", 1}, {"AttackCurve", 2},   {"DecayTime", 3},
    {"DecayLevel", 4},   {"DecayCurve", 5},  {"SustianTime", 6},   {"SustainLevel", 7},
    {"SustainCurve", 8}, {"ReleaseTime", 9}, {"ReleaseCurve", 10}, {"HoldSustain", 12},
};

constexpr EnvelopePresetValue kFilterValues[] = {
    {"AttackTime", 16},   {"AttackLevel", 17}, {"AttackCurve", 18},      {"DecayTime", 19},    {"DecayLevel", 20},
    {"DecayCurve", 21},   {"SustianTime", 22}, {"SustainLevel", 23},     {"SustainCurve", 24}, {"ReleaseTime", 25},
    {"ReleaseCurve", 27}, {"HoldSustain", 31}, {"FilterCutoff", 51},     {"FilterReso", 52},   {"FilterEnvAmount", 55},
    {"FilterType", 56},   {"FilterDrive", 53}, {"FilterDriveModel", 54},
};

// Each key here names the value one place along from the one it holds; stored files depend on it.
constexpr EnvelopePresetValue kPitchValues[] = {
    {"AttackLevel", 32}, {"AttackCurve", 33},     {"DecayTime", 34},       {"DecayLevel", 35},
    {"DecayCurve", 36},  {"SustianTime", 37},     {"SustainLevel", 38},    {"SustainCurve", 39},
    {"ReleaseTime", 40}, {"ReleaseCurve", 41},    {"HoldSustain", 43},     {"PitchSteps", 44},
    {"PitchRange", 45},  {"PortamentoMode", 168}, {"PortamentoTime", 169}, {"PortamentoCurve", 170},
};

constexpr EnvelopePresetKindInfo kKinds[] = {
    {"CorvaneAMPEnvPreset", "Env Amp Presets/", "*.AMPPreset", kAmpValues, int32_t(std::size(kAmpValues))},
    {"CorvaneFLTEnvPreset", "Env Filter Presets/", "*.FLTPreset", kFilterValues, int32_t(std::size(kFilterValues))},
    {"CorvanePTCHEnvPreset", "Env Pitch Presets/", "*.PTCHPreset", kPitchValues, int32_t(std::size(kPitchValues))},
};

Nubra::ParameterProperty* padParameter(CDrumPadController* controller, int32_t pad, int32_t offset) {
    if (controller == nullptr || controller->getEditorData() == nullptr || !controller->isPad(pad))
        return nullptr;
    return controller->getEditorData()->getPadParameter(pad * CDrumPadController::kParametersPerPad + offset);
}

float readFloatLE(const uint8_t* bytes) {
    const uint32_t bits =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void writeFloatLE(float value, uint8_t* bytes) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
}

} // namespace

const EnvelopePresetKindInfo* envelopePresetKind(int32_t kind) {
    return kind >= 0 && kind < int32_t(std::size(kKinds)) ? &kKinds[kind] : nullptr;
}

const char* envelopePresetExtension(int32_t kind) {
    const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
    return info != nullptr ? info->pattern + 1 : "";
}

std::vector<uint8_t> writeEnvelopePreset(CDrumPadController* controller, int32_t pad, int32_t kind) {
    const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
    if (info == nullptr || controller == nullptr || !controller->isPad(pad))
        return {};
    CChunkFile file;
    file.setName(info->containerName);
    for (int32_t i = 0; i < info->valueCount; ++i) {
        Nubra::ParameterProperty* property = padParameter(controller, pad, info->values[i].offset);
        if (property == nullptr)
            continue;
        uint8_t bytes[4];
        writeFloatLE(property->getValue(), bytes);
        file.addChunk(info->values[i].key, bytes, 4);
    }
    const uint8_t* built = nullptr;
    const int32_t size = file.write(&built);
    if (size <= 0 || built == nullptr)
        return {};
    return std::vector<uint8_t>(built, built + size);
}

bool isEnvelopePreset(int32_t kind, const void* data, int32_t size) {
    const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
    if (info == nullptr)
        return false;
    CChunkFile file;
    file.setName(info->containerName);
    return file.read(data, size) == CChunkFile::kResultOk;
}

bool readEnvelopePreset(CDrumPadController* controller, int32_t pad, int32_t kind, const void* data, int32_t size) {
    const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
    if (info == nullptr || controller == nullptr || !controller->isPad(pad))
        return false;
    CChunkFile file;
    file.setName(info->containerName);
    if (file.read(data, size) != CChunkFile::kResultOk)
        return false;
    for (int32_t i = 0; i < info->valueCount; ++i) {
        Nubra::ParameterProperty* property = padParameter(controller, pad, info->values[i].offset);
        if (property == nullptr)
            continue;
        const uint8_t* bytes = nullptr;
        const int32_t length = file.getChunk(info->values[i].key, &bytes);
        const float value = length == 4 && bytes != nullptr ? readFloatLE(bytes) : NAN;
        if (std::isfinite(value))
            property->setValue(value);
        else
            property->resetToDefault();
    }
    return true;
}

} // namespace Tovik
