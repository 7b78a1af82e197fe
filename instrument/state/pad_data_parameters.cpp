// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/pad_data_parameters.h"

#include "engine/parameters/pad_parameter_table.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Moves one pad's parameters through a temporary set of properties keyed as the first pad's.
// Saving copies the pad's values into that set and serializes it. Applying reads the chunk into a
// fresh set, renames each property for the target pad, serializes it again and lets the target
// manager read the result, so the target matches entries by the new id texts.
constexpr const char* kUnknownId = "unknown ID";
// "kPad%i" formatted with 1: the prefix every stored id text starts with.
constexpr std::size_t kFirstPadPrefixLength = 5;

// One temporary property per row, keyed as the first pad's, the row as its id.
class CFirstPadProperties {
public:
    // A row for which no entry can be made keeps a null pointer in m_rows, so users of row() must
    // test it.
    CFirstPadProperties() {
        m_manager.setCompressChunk(false);
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            ParameterTableEntry entry;
            if (!makePadParameterEntry(row, 0, entry))
                continue;
            // Starting from the default is what gives a row missing from a loaded chunk its table
            // default.
            entry.value = entry.defaultValue;
            entry.fourCharCode = row;
            Nubra::ParameterProperty* property = m_manager.createProperty(entry);
            if (property != nullptr)
                property->fourCharCode = row;
            m_rows[row] = property;
        }
    }

    Nubra::CPropertyManager& manager() { return m_manager; }
    Nubra::ParameterProperty* row(int32_t r) const { return m_rows[r]; }

private:
    Nubra::CPropertyManager m_manager;
    Nubra::ParameterProperty* m_rows[kPadParameterCount] = {};
};

} // namespace

bool isLockedPadRow(int32_t row, PadDataLocks locks) {
    // The arpeggiator's length row (205) lies just past the trance gate rows (194 to 204), so it
    // needs a test of its own beside the range.
    const bool arpRow = (row >= PadParam::kArpState && row <= PadParam::kArpOctaves) || row == PadParam::kArpLength;
    const bool gateRow = row >= PadParam::kTGEnabled && row <= PadParam::kTGFadeIn;
    return (locks.arpeggiator && arpRow) || (locks.tranceGate && gateRow);
}

void rekeyPadParameterId(char* id, int32_t idSize, int32_t row, int32_t targetPad, PadDataLocks locks) {
    if (id == nullptr || idSize <= 0)
        return;
    if (isLockedPadRow(row, locks)) {
        std::snprintf(id, static_cast<std::size_t>(idSize), "%s", kUnknownId);
        return;
    }
    // The tail is copied out first because snprintf then writes over id. An id "kPad1X" with
    // targetPad 11 becomes "kPad12X"; the result is cut to idSize if it does not fit.
    const std::string rest = std::strlen(id) > kFirstPadPrefixLength ? std::string(id + kFirstPadPrefixLength) : "";
    std::snprintf(id, static_cast<std::size_t>(idSize), "kPad%i%s", targetPad + 1, rest.c_str());
}

std::vector<uint8_t> writePadParameterChunk(const CInstrumentParameters& parameters, int32_t pad) {
    CFirstPadProperties properties;
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        const Nubra::ParameterProperty* source = parameters.getPadParameter(pad, row);
        Nubra::ParameterProperty* copy = properties.row(row);
        // A row that either side lacks is skipped; if only the source is missing, the copy is
        // written with its default.
        if (source != nullptr && copy != nullptr)
            copy->setValue(source->getValue());
    }
    const uint8_t* chunk = nullptr;
    const int32_t size = properties.manager().writeChunk(&chunk);
    // The bytes are copied while properties still lives, since its manager handed out the pointer.
    return chunk != nullptr && size > 0 ? std::vector<uint8_t>(chunk, chunk + size) : std::vector<uint8_t>();
}

bool applyPadParameterChunk(const void* data, int32_t size, int32_t pad, PadDataLocks locks,
                            Nubra::CPropertyManager& target) {
    if (data == nullptr || size <= 0 || pad < 0 || pad >= kMaxPadCount)
        return false;
    CFirstPadProperties properties;
    properties.manager().readChunk(data, size);
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = properties.row(row);
        if (property == nullptr)
            continue;
        // The renaming works on a local copy, which setId then puts back on the property.
        char id[64];
        std::snprintf(id, sizeof id, "%s", property->getId());
        rekeyPadParameterId(id, sizeof id, row, pad, locks);
        property->setId(id);
    }
    const uint8_t* chunk = nullptr;
    const int32_t written = properties.manager().writeChunk(&chunk);
    if (chunk == nullptr || written <= 0)
        return false;
    target.readChunk(chunk, written);
    return true;
}
