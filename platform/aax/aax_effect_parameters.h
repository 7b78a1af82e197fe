// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the AAX library's effect-parameters base: one per plug-in instance, it holds
// the instance's AAX parameters, its packet routes and the library's own controls-state chunk,
// talks to the host controller, and leaves EffectInit, the chunk hooks and parameter updates to
// the plug-in's subclass. Host interface thread only.
//
// Host order: creation procedure - Initialize (runs EffectInit) - ResetFieldData for each private
// field - process procedures on the audio thread - chunk and parameter calls in between - delete.
#pragma once

#include "platform/aax/aax_parameters.h"
#include "platform/aax/aax_types.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kAAXMasterBypassID = "MasterBypassID";
// The library's own chunk: the values of every parameter not filtered from it.
inline constexpr AAX_CTypeID kAAXControlsChunkID = makeAAXTypeID("elck");

class AAX_CEffectParameters {
public:
    AAX_CEffectParameters() = default;
    virtual ~AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // The host's first call: keeps the controller, then EffectInit.
    AAX_Result Initialize(AAX_IController* controller);

    virtual AAX_Result EffectInit() { return kAAXSuccess; }
    virtual AAX_Result GetMasterBypassParameter(std::string* id) const;
    // The library's part: the AAX parameter takes the value.
    virtual AAX_Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source);
    // The library zero-fills the field's data.
    virtual AAX_Result ResetFieldData(int32_t field, void* data, uint32_t size) const;
    virtual AAX_Result GetNumberOfChunks(int32_t* count) const;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size);
    // record: a header and at least the size GetChunkSize reported.
    virtual AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* record);
    virtual AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* record);
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* record, bool* isEqual);
    virtual AAX_Result GetNumberOfChanges(int32_t* count) const;

    // Library services for the subclass.
    // Stores the value and asks the host to take it (which may answer with an update).
    AAX_Result SetParameterNormalizedValue(const char* id, double normalized);
    AAX_Result GetParameterNormalizedValue(const char* id, double* normalized) const;
    AAX_Result TouchParameter(const char* id);
    AAX_Result ReleaseParameter(const char* id);
    // Leaves the parameter out of the library's controls-state chunk.
    void FilterParameterIDOnSave(const char* id) { m_filtered.emplace_back(id ? id : ""); }
    bool isFilteredOnSave(const std::string& id) const;
    AAX_IController* Controller() const { return m_controller; }
    AAX_ITransport* Transport() const { return m_controller ? m_controller->GetTransport() : nullptr; }
    const AAX_CParameterManager& parameterManager() const { return mParameterManager; }
    const AAX_CPacketDispatcher& packetDispatcher() const { return mPacketDispatcher; }

protected:
    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;

private:
    std::vector<uint8_t> controlsChunk() const;

    AAX_IController* m_controller = nullptr;
    std::vector<std::string> m_filtered;
    int32_t m_libraryChanges = 0;
};
