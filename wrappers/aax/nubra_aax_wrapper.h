// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX effect-parameters object of one instance and the instance's way back to the host: it
// creates the framework instance in EffectInit, publishes one AAX parameter per instance
// parameter plus the master bypass, passes host updates to the instance, carries its state in the
// chunk 'tAUD' "NubraOSChunk", and turns the instance's edit gestures into host automation.
//
// Host order: creation procedure - Initialize (EffectInit) - ResetFieldData of the wrapper field
// - process procedures (audio thread) with parameter and chunk calls on the host's other threads
// - delete, which deletes the instance.
#pragma once

#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/plugin_descriptor.h"
#include "platform/aax/aax_descriptors.h"
#include "platform/aax/aax_effect_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr AAX_CTypeID kNubraChunkID = makeAAXTypeID("tAUD");
inline constexpr const char* kNubraChunkName = "NubraOSChunk";
inline constexpr int32_t kNubraChunkVersion = 1;
// The AAX identifier of a parameter holds at most this many characters of its ID text.
inline constexpr size_t kAAXIdentifierLength = 31;
inline constexpr int32_t kNubraAAXCreatorCount = 10;
inline constexpr int32_t kNubraAAXBlockSize = 1024;
// Host product names are copied into a buffer of this size.
inline constexpr int32_t kHostProductTextSize = 64;

class Nubra_AAX_Wrapper final : public AAX_CEffectParameters, public Nubra::NubraCallback {
public:
    // Packets of one buffer beyond this are dropped rather than grow the list on the audio thread.
    static constexpr size_t kMaxEventsPerBlock = 4096;

    // A wrapper for the descriptor at position (nothing to describe: the creation fails).
    static Nubra_AAX_Wrapper* create(int32_t position);
    ~Nubra_AAX_Wrapper() override;

    // AAX_CEffectParameters
    AAX_Result GetMasterBypassParameter(std::string* id) const override;
    AAX_Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) override;
    AAX_Result ResetFieldData(int32_t field, void* data, uint32_t size) const override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* record) override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* record) override;
    AAX_Result GetNumberOfChanges(int32_t* count) const override;
    AAX_Result EffectInit() override;

    // Nubra::NubraCallback
    bool getHostVendorString(char* text) override;
    bool getHostProductString(char* text) override;
    int32_t getHostVendorVersion() override { return -1; }
    int32_t setLatency(int32_t samples) override;
    int32_t beginEdit(int32_t hostIndex) override;
    int32_t endEdit(int32_t hostIndex) override;
    void performEdit(int32_t hostIndex, float normalized) override;
    float getTempo() override;
    int32_t getWrapperKind() override { return Nubra::kWrapperAax; }

    Nubra::NubraOS* getInstance() const { return m_instance; }
    const PluginDescriptor& getDescriptor() const { return m_descriptor; }
    bool hasMidi() const { return m_hasMidi; }
    // The AAX identifier of instance parameter index; empty outside the list.
    const std::string& parameterId(int32_t index) const;
    // audio thread: the list the process procedures gather a buffer's events in (reserved once).
    std::vector<MidiEventRecord>& blockEvents() { return m_events; }

private:
    explicit Nubra_AAX_Wrapper(const PluginDescriptor& descriptor);
    // The instance parameter behind an AAX identifier, through the index table; -1 when none.
    int32_t indexOfParameterId(const char* id) const;

    Nubra::NubraOS* m_instance = nullptr;
    PluginDescriptor m_descriptor{};
    Nubra::ParameterProperty* m_bypassProperty = nullptr;
    std::vector<std::string> m_parameterIds;
    int32_t m_parameterCount = 0;
    // The state as the last GetChunkSize took it: a copy, so a state call in between cannot
    // leave the cache pointing at freed bytes.
    std::vector<uint8_t> m_chunk;
    int32_t m_changeCount = 0;
    bool m_hasMidi = false;
    bool m_editInProgress = false;
    int32_t m_libraryChunkCount = 0;
    std::string m_masterBypassId = kAAXMasterBypassID;
    std::vector<MidiEventRecord> m_events;
};

// The creation procedure of descriptor position 0 and the table of all ten.
AAX_CEffectParameters* createNubraAAXWrapper();
AAX_CreateEffectParametersProc nubraAAXWrapperCreator(int32_t position);
