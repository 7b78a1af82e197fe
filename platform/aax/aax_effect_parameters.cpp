// SPDX-License-Identifier: GPL-3.0-or-later
// The controls-state chunk's data: int32 entry count, then per entry one byte of identifier
// length, the identifier's bytes and the normalised value as a double (machine byte order).
#include "platform/aax/aax_effect_parameters.h"

#include <algorithm>
#include <cstring>

// Linear search by exact identifier, in the order of adding, so of two parameters with the same
// identifier the first one added is found. The pointer stays owned by the manager; a null or
// unknown identifier gives null, which callers turn into an error or a skipped entry.
AAX_IParameter* AAX_CParameterManager::GetParameterByID(const char* id) const {
    if (id == nullptr)
        return nullptr;
    for (const auto& parameter : m_parameters) {
        if (parameter->Identifier() == id)
            return parameter.get();
    }
    return nullptr;
}

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller) {
    // Stored before EffectInit runs, so that a subclass can use Controller() and Transport()
    // there. EffectInit's result becomes the result of this call.
    m_controller = controller;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(std::string* id) const {
    if (id == nullptr)
        return kAAXErrorNullObject;
    *id = kAAXMasterBypassID;
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, int32_t /*source*/) {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return kAAXErrorNullObject;
    // Compared before the store below, since afterwards the old value is gone. Only an update that
    // differs from the stored value raises the count that GetNumberOfChanges reports.
    if (parameter->GetNormalizedValue() != value)
        ++m_libraryChanges;
    parameter->SetNormalizedValue(value);
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(int32_t /*field*/, void* data, uint32_t size) const {
    // Null data or a zero size is no error: there is nothing to clear, and the call still
    // succeeds.
    if (data != nullptr && size > 0)
        std::memset(data, 0, size);
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const {
    if (count == nullptr)
        return kAAXErrorNullObject;
    *count = 1;
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const {
    // GetNumberOfChunks reports one chunk, so 0 is the only valid index.
    if (chunkId == nullptr || index != 0)
        return kAAXErrorInvalidArgument;
    *chunkId = kAAXControlsChunkID;
    return kAAXSuccess;
}

bool AAX_CEffectParameters::isFilteredOnSave(const std::string& id) const {
    return std::find(m_filtered.begin(), m_filtered.end(), id) != m_filtered.end();
}

// Builds the chunk afresh from the current values, in the manager's order. GetChunkSize, GetChunk
// and CompareActiveChunk share it, so all three agree on the layout. A single parameter "gain"
// gives 4 count bytes plus 1 + 4 + 8 for its entry, 17 in all.
std::vector<uint8_t> AAX_CEffectParameters::controlsChunk() const {
    // Room for the count, which is known only after the loop has skipped some parameters.
    std::vector<uint8_t> bytes(4);
    int32_t count = 0;
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i) {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        const std::string& id = parameter->Identifier();
        // The length has to fit in one byte, so an identifier over 255 bytes is left out, as a
        // filtered one is.
        if (isFilteredOnSave(id) || id.size() > 255)
            continue;
        bytes.push_back(uint8_t(id.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        const double value = parameter->GetNormalizedValue();
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof value);
        ++count;
    }
    std::memcpy(bytes.data(), &count, sizeof count);
    return bytes;
}

// The size follows from the identifiers and the filter list, not from the values, so a value that
// changes between this call and GetChunk leaves it the same. Adding a parameter or a filter in
// between can change it.
AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) {
    if (size == nullptr)
        return kAAXErrorNullObject;
    if (chunkId != kAAXControlsChunkID)
        return kAAXErrorInvalidArgument;
    *size = uint32_t(controlsChunk().size());
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* record) {
    if (record == nullptr)
        return kAAXErrorNullObject;
    if (chunkId != kAAXControlsChunkID)
        return kAAXErrorInvalidArgument;
    const std::vector<uint8_t> bytes = controlsChunk();
    // Only the size, version and chunk ID of the header are written here; the manufacturer,
    // product and plug-in IDs and the name keep what the caller put there.
    record->fSize = int32_t(bytes.size());
    record->fVersion = 1;
    record->fChunkID = chunkId;
    std::memcpy(record->fData, bytes.data(), bytes.size());
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* record) {
    if (record == nullptr)
        return kAAXErrorNullObject;
    if (chunkId != kAAXControlsChunkID)
        return kAAXErrorInvalidArgument;
    const auto* data = reinterpret_cast<const uint8_t*>(record->fData);
    // A negative size counts as 0 and so fails the check for the count below.
    const size_t size = record->fSize > 0 ? size_t(record->fSize) : 0;
    int32_t count = 0;
    if (size < sizeof count)
        return kAAXErrorInvalidArgument;
    std::memcpy(&count, data, sizeof count);
    size_t at = sizeof count;
    for (int32_t i = 0; i < count; ++i) {
        // The first test makes sure the length byte itself can be read before the second uses it.
        // With 17 bytes, at = 4 and a length of 4, the entry ends at 4 + 1 + 4 + 8 = 17 and just
        // fits. When an entry does not fit, those before it have already been applied.
        if (at + 1 > size || at + 1 + data[at] + sizeof(double) > size)
            return kAAXErrorInvalidArgument;
        const std::string id(reinterpret_cast<const char*>(data + at + 1), data[at]);
        at += 1 + id.size();
        double value = 0.0;
        // Copied rather than read in place, because a value after an identifier of arbitrary
        // length need not be aligned for a double.
        std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        // Unknown or filtered identifiers are skipped without an error. The position has already
        // moved past the entry, so the next one is still read from the right place.
        if (!isFilteredOnSave(id) && mParameterManager.GetParameterByID(id.c_str()))
            SetParameterNormalizedValue(id.c_str(), value);
    }
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* record, bool* isEqual) {
    if (record == nullptr || isEqual == nullptr)
        return kAAXErrorNullObject;
    *isEqual = false;
    // A chunk of another kind is a valid question with the answer "not equal", hence success.
    if (record->fChunkID != kAAXControlsChunkID)
        return kAAXSuccess;
    const std::vector<uint8_t> bytes = controlsChunk();
    *isEqual = record->fSize == int32_t(bytes.size()) && std::memcmp(record->fData, bytes.data(), bytes.size()) == 0;
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* count) const {
    if (count == nullptr)
        return kAAXErrorNullObject;
    *count = m_libraryChanges;
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* id, double normalized) {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return kAAXErrorNullObject;
    parameter->SetNormalizedValue(normalized);
    // Posts the value as stored, after clamping: a request for 1.2 stores and posts 1.0. Without a
    // controller the value is still stored and the call succeeds, whereas TouchParameter and
    // ReleaseParameter then return an error.
    return m_controller ? m_controller->PostSetValueRequest(id, parameter->GetNormalizedValue()) : kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* id, double* normalized) const {
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr || normalized == nullptr)
        return kAAXErrorNullObject;
    *normalized = parameter->GetNormalizedValue();
    return kAAXSuccess;
}

AAX_Result AAX_CEffectParameters::TouchParameter(const char* id) {
    return m_controller ? m_controller->TouchParameter(id) : kAAXErrorNullObject;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(const char* id) {
    return m_controller ? m_controller->ReleaseParameter(id) : kAAXErrorNullObject;
}
