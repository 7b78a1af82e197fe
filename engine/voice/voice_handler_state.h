// SPDX-License-Identifier: GPL-3.0-or-later
// The voice-handler group of a pad's state ("VOICEHANDLER"): the effect chain and matrix, the
// trance gate, both layers' sample records or the hosted sibling's state, the LFO sync rates and
// the voice limit; plus the trance-gate state of undo records, the ".tgPreset" files and the
// missing-sample search's layer load. One per voice handler, over its state access.
#pragma once

#include "engine/voice/sample_record.h"
#include "engine/voice/voice_handler_state_access.h"

#include <cstdint>

class CSampleStore;
class CSettingsGroupStore;
class CSettingStore;

namespace VoiceHandlerState {
inline constexpr const char* kFXManager = "FXMANAGER";
inline constexpr const char* kModHandler = "MODHANDLER";
inline constexpr const char* kExpId = "EXP_ID";
inline constexpr const char* kTambraMode = "TAMBRA_MODE";
inline constexpr const char* kTambraFreeze = "TAMBRA_FREEZE";
inline constexpr const char* kTranceGate = "TRANCEGATE";
inline constexpr const char* kTambraData = "TAMBRA_DATA";
inline constexpr const char* kLfoSyncedRate[2] = {"LFO1_SYNCED_RATE", "LFO2_SYNCED_RATE"};
inline constexpr const char* kVoiceLimit = "VOICE_LIMIT";
inline constexpr int32_t kMinVoiceLimit = 1;
inline constexpr int32_t kMaxVoiceLimit = 16;
inline constexpr const char* kNotifyTambraFreezeChanged = "kNotifyTambraFreezeChanged";
} // namespace VoiceHandlerState

// The sync-rate name that a pre-name state's free LFO rate (0..100) stands for: "4/1" at 0 up to
// "1/16D" at 100.
const char* legacyLfoSyncRateName(float freeRate);

class CVoiceHandlerState {
public:
    // store may be null: references then leave their layers empty.
    CVoiceHandlerState(IVoiceHandlerStateAccess& handler, CSampleStore* store);

    void writeState(CSettingsGroupStore& group);
    // Samples are loaded, the built-in sample made and the sibling's render taken without the
    // audio lock; the engine is then reset and filled under it, so no block sees a half-loaded
    // pad and no file is opened while the block waits.
    void readState(CSettingsGroupStore& group);

    void writeSampleInfo(CSettingsGroupStore& group, int layer);
    void readSampleInfo(const CSettingsGroupStore& group, int layer);

    // "Version", "TG_SETTINGS", "TG_SHUFFLE" (undo records and the state's "TRANCEGATE").
    void writeTranceGateState(CSettingStore& group);
    void readTranceGateState(const CSettingStore& group);
    bool saveTranceGatePreset(const char* path);
    void loadTranceGatePreset(const char* path);

    // The missing-sample search: loads the path and, on success, puts it into the layer under
    // the lock keeping the layer's settings; a failure changes nothing.
    bool loadLayerSample(const char* path, int layer);

private:
    // audio lock held
    void applyPreparedLayer(int layer, PreparedLayer& prepared, ISample* initSaw);
    // After the lock: an emptied layer keeps the path it could not load, and the owner hears of it.
    void recordReleasedLayer(int layer, const std::string& storedPath, const std::string& failure);
    void applyTranceGate(const CSettingStore* group);
    // Recomputes the gate's timing under the audio lock.
    void retimeTranceGate();
    void applyLfoSyncRates(const CSettingsGroupStore& group);

    IVoiceHandlerStateAccess& m_handler;
    CSampleStore* m_store;
};
