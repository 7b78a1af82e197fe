// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_preset_file.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/chunk_file.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Turns a pad's envelope parameters into the bytes of a named chunk-file container and back,
// driven by one table per kind that pairs keys with parameter offsets. Writing and reading look up
// the kind, name the container and walk the same table, so a row added here takes part in both.
// Keys are matched as spelled: change one and existing files lose that value, which then loads as
// the default. No state is kept between calls.
constexpr EnvelopePresetValue kAmpValues[] = {
    {"AttackTime", PadParam::kVCOAttackTime},     {"AttackLevel", PadParam::kVCOAttackLevel},
    {"AttackCurve", PadParam::kVCOAttackCurve},   {"DecayTime", PadParam::kVCODecayTime},
    {"DecayLevel", PadParam::kVCODecayLevel},     {"DecayCurve", PadParam::kVCODecayCurve},
    {"SustianTime", PadParam::kVCOSustainTime},   {"SustainLevel", PadParam::kVCOSustainLevel},
    {"SustainCurve", PadParam::kVCOSustainCurve}, {"ReleaseTime", PadParam::kVCOReleaseTime},
    {"ReleaseCurve", PadParam::kVCOReleaseCurve}, {"HoldSustain", PadParam::kVCOUseHold},
};

// The rows after HoldSustain are filter settings rather than envelope stages, so loading a filter
// preset also replaces the pad's cutoff, resonance, type and drive. A file without those keys
// resets them.
constexpr EnvelopePresetValue kFilterValues[] = {
    {"AttackTime", PadParam::kVCFAttackTime},     {"AttackLevel", PadParam::kVCFAttackLevel},
    {"AttackCurve", PadParam::kVCFAttackCurve},   {"DecayTime", PadParam::kVCFDecayTime},
    {"DecayLevel", PadParam::kVCFDecayLevel},     {"DecayCurve", PadParam::kVCFDecayCurve},
    {"SustianTime", PadParam::kVCFSustainTime},   {"SustainLevel", PadParam::kVCFSustainLevel},
    {"SustainCurve", PadParam::kVCFSustainCurve}, {"ReleaseTime", PadParam::kVCFReleaseTime},
    {"ReleaseCurve", PadParam::kVCFReleaseCurve}, {"HoldSustain", PadParam::kVCFUseHold},
    {"FilterCutoff", PadParam::kFilterFreq},      {"FilterReso", PadParam::kFilterReso},
    {"FilterEnvAmount", PadParam::kFilterEnv},    {"FilterType", PadParam::kFilterType},
    {"FilterDrive", PadParam::kFilterDrive},      {"FilterDriveModel", PadParam::kFilterDriveModel},
};

// Each key here names the value one place along from the one it holds; stored files depend on it.
constexpr EnvelopePresetValue kPitchValues[] = {
    {"AttackLevel", PadParam::kPitchStartLevel},   {"AttackCurve", PadParam::kPitchStartCurve},
    {"DecayTime", PadParam::kPitchPointTime},      {"DecayLevel", PadParam::kPitchPointLevel},
    {"DecayCurve", PadParam::kPitchPointCurve},    {"SustianTime", PadParam::kPitchPoint2Time},
    {"SustainLevel", PadParam::kPitchPoint2Level}, {"SustainCurve", PadParam::kPitchPoint2Curve},
    {"ReleaseTime", PadParam::kPitchReleaseTime},  {"ReleaseCurve", PadParam::kPitchReleaseLevel},
    {"HoldSustain", PadParam::kPitchUseHold},      {"PitchSteps", PadParam::kPitchSteps},
    {"PitchRange", PadParam::kPitchRange},         {"PortamentoMode", PadParam::kPortamentoToME},
    {"PortamentoTime", PadParam::kPortamentoCRV},  {"PortamentoCurve", PadParam::kPortamentoMode},
};

// Indexed directly by kind, so the order must follow EnvelopePresetKind. Each pattern must begin
// with a single '*', because envelopePresetExtension skips exactly one character.
constexpr EnvelopePresetKindInfo kKinds[] = {
    {"CorvaneAMPEnvPreset", "Env Amp Presets/", "*.AMPPreset", kAmpValues, int32_t(std::size(kAmpValues))},
    {"CorvaneFLTEnvPreset", "Env Filter Presets/", "*.FLTPreset", kFilterValues, int32_t(std::size(kFilterValues))},
    {"CorvanePTCHEnvPreset", "Env Pitch Presets/", "*.PTCHPreset", kPitchValues, int32_t(std::size(kPitchValues))},
};

// Null when the controller, its editor data or the pad is not there. Both loops below treat null
// as a row to skip, not as a failure of the whole preset.
Nubra::ParameterProperty* padParameter(CDrumPadController* controller, int32_t pad, int32_t offset) {
    if (controller == nullptr || controller->getEditorData() == nullptr || !controller->isPad(pad))
        return nullptr;
    return controller->getEditorData()->getPadParameter(padParameterId(pad, offset));
}

float readFloatLE(const uint8_t* bytes) {
    // Each byte is widened before its shift; left as a promoted signed int, a top byte of 0x80 or
    // more would not fit after moving 24 places. The bytes 00 00 80 3F give 0x3F800000, which is
    // 1.0.
    const uint32_t bits =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void writeFloatLE(float value, uint8_t* bytes) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // Lowest byte first on any host: 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
}

} // namespace

const EnvelopePresetKindInfo* envelopePresetKind(int32_t kind) {
    return kind >= 0 && kind < int32_t(std::size(kKinds)) ? &kKinds[kind] : nullptr;
}

const char* envelopePresetExtension(int32_t kind) {
    const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
    // Steps over the '*', so "*.AMPPreset" gives ".AMPPreset". The result points into a string
    // literal and needs no freeing.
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
        // A parameter that cannot be found leaves no chunk, and loading such a file later resets
        // that parameter.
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
    // Copied out, so the caller's bytes do not depend on the local container.
    return std::vector<uint8_t>(built, built + size);
}

// Needs no controller or pad, so a file can be checked before there is a pad to load it into.
// readEnvelopePreset may still refuse the same bytes if its pad is not valid.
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
    // The container is accepted or refused as a whole before the first setValue, which is why a
    // refusal leaves the envelope as it was.
    if (file.read(data, size) != CChunkFile::kResultOk)
        return false;
    for (int32_t i = 0; i < info->valueCount; ++i) {
        Nubra::ParameterProperty* property = padParameter(controller, pad, info->values[i].offset);
        if (property == nullptr)
            continue;
        const uint8_t* bytes = nullptr;
        const int32_t length = file.getChunk(info->values[i].key, &bytes);
        // The length is tested first because readFloatLE reads four bytes unchecked. NAN stands in
        // for a missing or wrongly sized value, so the single finite test below also covers stored
        // infinities and NaNs.
        const float value = length == 4 && bytes != nullptr ? readFloatLE(bytes) : NAN;
        if (std::isfinite(value))
            property->setValue(value);
        else
            property->resetToDefault();
    }
    // True means the container was accepted, even if some values were missing and went to their
    // defaults.
    return true;
}

} // namespace Tovik
