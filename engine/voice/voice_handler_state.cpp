// SPDX-License-Identifier: GPL-3.0-or-later
// Voice-handler group, in writing order: groups "FXMANAGER", "MODHANDLER"; "EXP_ID" int32,
// "TAMBRA_MODE" int32, "TAMBRA_FREEZE" int32; group "TRANCEGATE" ("Version", "TG_SETTINGS",
// "TG_SHUFFLE"); without the sibling mode the layer records "SAMPLE1"/"SAMPLE1_INFO" and
// "SAMPLE2"/"SAMPLE2_INFO", with it the blob "TAMBRA_DATA" (only when not empty);
// "LFO1_SYNCED_RATE" and "LFO2_SYNCED_RATE" texts; "VOICE_LIMIT" int32.
// Missing keys read as 0 or none, except "VOICE_LIMIT" (16).
#include "engine/voice/voice_handler_state.h"

#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "engine/modulation/pattern_default_presets.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/tempo_sync_names.h"
#include "engine/presets/trance_gate_preset.h"
#include "engine/voice/pad_parameter_values.h"
#include "framework/nubra/parameter_value_forms.h"
#include "framework/settings/settings_group_store.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace VoiceHandlerState;

namespace {

// Where a state read takes the trance gate from.
enum class GateSource { kLocked, kStored, kNone, kMalformed };

constexpr const char* kLegacyLfoSyncNames[] = {
    "4/1",  "3/1",  "2/1",  "1/1",  "1/2",  "1/4",  "1/8",  "1/16",  //
    "4/1T", "3/1T", "2/1T", "1/1T", "1/2T", "1/4T", "1/8T", "1/16T", //
    "4/1D", "3/1D", "2/1D", "1/1D", "1/2D", "1/4D", "1/8D", "1/16D",
};
constexpr int kLegacyLfoSyncCount = static_cast<int>(std::size(kLegacyLfoSyncNames));
constexpr float kLegacyRateRange = 100.0f;

struct LfoRows {
    int32_t freeRate, sync, syncRate;
};
constexpr LfoRows kLfoRows[2] = {
    {PadParam::kLFO1Rate, PadParam::kLFO1Sync, PadParam::kLFO1SyncRate},
    {PadParam::kLFO2Rate, PadParam::kLFO2Sync, PadParam::kLFO2SyncRate},
};
using ValueForm::menuIndex;
using ValueForm::switchOn;

class CAudioLockScope {
public:
    explicit CAudioLockScope(IVoiceHandlerStateAccess& handler) : m_handler(handler) { m_handler.lockAudio(); }
    ~CAudioLockScope() { m_handler.unlockAudio(); }
    CAudioLockScope(const CAudioLockScope&) = delete;
    CAudioLockScope& operator=(const CAudioLockScope&) = delete;

private:
    IVoiceHandlerStateAccess& m_handler;
};

void releaseSample(ISample* sample) {
    if (sample != nullptr)
        sample->release();
}

// A reference of our own on a layer's sample, so that its last release happens outside the lock.
ISample* holdSample(const ISample* sample) {
    auto* held = const_cast<ISample*>(sample);
    if (held != nullptr)
        held->addRef();
    return held;
}

} // namespace

const char* legacyLfoSyncRateName(float freeRate) {
    // The parameter keeps the rate within 0..100; the formula means nothing outside it.
    const float x = std::isfinite(freeRate) ? std::clamp(freeRate / kLegacyRateRange, 0.0f, 1.0f) : 0.0f;
    const int i = static_cast<int>(std::floor(23.0f * 31.0f * x / (1.0f + 30.0f * x))) + 1;
    return kLegacyLfoSyncNames[std::clamp(i, 1, kLegacyLfoSyncCount) - 1];
}

CVoiceHandlerState::CVoiceHandlerState(IVoiceHandlerStateAccess& handler, CSampleStore* store)
    : m_handler(handler), m_store(store) {}

// --- Writing -------------------------------------------------------------------------------

void CVoiceHandlerState::writeState(CSettingsGroupStore& group) {
    m_handler.saveEffectChain(*group.getOrCreateGroup(kFXManager));
    m_handler.saveMatrix(*group.getOrCreateGroup(kModHandler));
    group.setInt(kExpId, m_handler.getOwnerExpId());
    const bool tambra = m_handler.isTambraMode();
    group.setInt(kTambraMode, tambra ? 1 : 0);
    group.setInt(kTambraFreeze, m_handler.isTambraFrozen() ? 1 : 0);
    writeTranceGateState(*group.getOrCreateGroup(kTranceGate));
    if (!tambra) {
        writeSampleInfo(group, 0);
        writeSampleInfo(group, 1);
    } else {
        std::vector<uint8_t> data;
        m_handler.getTambraData(data);
        if (!data.empty())
            group.setBlob(kTambraData, data.data(), static_cast<int32_t>(data.size()));
    }
    IPadParameterValues& parameters = m_handler.padParameters();
    for (int lfo = 0; lfo < 2; ++lfo)
        group.setString(kLfoSyncedRate[lfo],
                        formatLFOSyncRateName(menuIndex(parameters.getPadParameter(kLfoRows[lfo].syncRate))));
    group.setInt(kVoiceLimit, m_handler.getVoiceLimit());
}

void CVoiceHandlerState::writeSampleInfo(CSettingsGroupStore& group, int layer) {
    LayerRecordSource source;
    source.sample = m_handler.getLayerSample(layer);
    source.storedPath = m_handler.getStoredPath(layer);
    // A sample restored from embedded data whose source is gone keeps travelling embedded.
    source.embed = m_handler.saveSamplesInProject() || m_handler.isLayerMissing(layer);
    writeSampleRecord(group, layer, source);
}

void CVoiceHandlerState::writeTranceGateState(CSettingStore& group) {
    ::writeTranceGateState(group, captureTranceGateSettings(m_handler.tranceGate()), m_handler.getTranceGateShuffle());
}

bool CVoiceHandlerState::saveTranceGatePreset(const char* path) {
    return saveTranceGatePresetFile(path, captureTranceGateSettings(m_handler.tranceGate()),
                                    m_handler.getTranceGateShuffle());
}

// --- Reading -------------------------------------------------------------------------------

void CVoiceHandlerState::readState(CSettingsGroupStore& group) {
    const bool tambra = group.getInt(kTambraMode) != 0;
    const bool freeze = group.getInt(kTambraFreeze) != 0;

    // Everything that reads files or renders comes first, with no lock held: the samples, the
    // built-in saw, the sibling library and the default gate preset a state without a usable
    // gate falls back to.
    const CSettingsGroupStore* gate = group.findGroup(kTranceGate);
    GateSource gateSource = GateSource::kLocked;
    if (!m_handler.isTranceGateLocked())
        gateSource = gate == nullptr                            ? GateSource::kNone
                     : ::readTranceGateState(*gate).has_value() ? GateSource::kStored
                                                                : GateSource::kMalformed;
    if (gateSource == GateSource::kNone || gateSource == GateSource::kMalformed) {
        if (gateSource == GateSource::kMalformed)
            m_handler.tranceGate().resetPattern();
        m_handler.loadDefaultTranceGatePreset(gateSource == GateSource::kNone);
        m_handler.padParameters().setPadParameter(PadParam::kTGEnabled, 0.0f);
        if (gateSource == GateSource::kMalformed) {
            retimeTranceGate();
            m_handler.notifyPresetChange(kTranceGatePresetChange);
        }
    }
    PreparedLayer layers[2];
    ISample* initSaw = nullptr;
    if (!tambra) {
        for (int layer = 0; layer < 2; ++layer)
            layers[layer] = prepareLayerSample(group, layer, m_store);
        if (layers[0].action == PreparedLayer::Action::kInitSaw || layers[1].action == PreparedLayer::Action::kInitSaw)
            initSaw = m_handler.createInitSaw();
    } else {
        m_handler.prepareTambraInstance();
    }

    CSettingsGroupStore* fx = group.findGroup(kFXManager);
    CSettingsGroupStore* matrix = group.findGroup(kModHandler);
    const int32_t expId = group.getInt(kExpId);

    // The handler stops its voices and is marked loading under the lock: from then on no block
    // renders its layers, matrix or chain until the load ends, and the lock is free again.
    {
        CAudioLockScope lock(m_handler);
        m_handler.resetVoices();
        m_handler.beginParameterLoad();
    }
    for (int layer = 0; layer < 2; ++layer)
        m_handler.setLayerRecord(layer, std::string(), m_handler.isLayerMissing(layer));
    m_handler.setOwnerExpId(expId);

    // The mode comes first: the stored matrix may name targets of the hosted instance. The switch
    // takes the lock itself where it must; the hosted instance takes its state under the lock, as
    // notes reach it there.
    m_handler.setTambraMode(tambra);
    if (tambra) {
        {
            CAudioLockScope lock(m_handler);
            const void* data = nullptr;
            int32_t size = 0;
            group.getBlob(kTambraData, &data, &size);
            if (data != nullptr && size > 0)
                m_handler.setTambraData(data, size);
            m_handler.setTambraFrozenFlag(freeze);
        }
        m_handler.notifyOwner(kNotifyTambraFreezeChanged);
    }

    // The chain and the matrix build their new effects, targets and compiled matrix with no lock
    // held and take the lock only to swap each one in; the old ones are freed after it.
    m_handler.clearMatrixAndChain();
    if (fx != nullptr) {
        m_handler.loadEffectChain(*fx);
        m_handler.loadMatrix(matrix);
    }

    if (gateSource == GateSource::kStored)
        readTranceGateState(*gate);

    if (!tambra) {
        // The samples the layers give up are released after the lock.
        ISample* previous[2] = {nullptr, nullptr};
        for (int layer = 0; layer < 2; ++layer)
            previous[layer] = holdSample(m_handler.getLayerSample(layer));
        {
            CAudioLockScope lock(m_handler);
            for (int layer = 0; layer < 2; ++layer)
                applyPreparedLayer(layer, layers[layer], initSaw);
        }
        for (int layer = 0; layer < 2; ++layer) {
            if (layers[layer].action == PreparedLayer::Action::kRelease)
                recordReleasedLayer(layer, layers[layer].storedPath, layers[layer].failure);
            releaseSample(previous[layer]);
        }
    }

    {
        CAudioLockScope lock(m_handler);
        m_handler.endParameterLoad();
        const int32_t limit = group.hasValue(kVoiceLimit) ? group.getInt(kVoiceLimit) : kMaxVoiceLimit;
        m_handler.setVoiceLimit(std::clamp(limit, kMinVoiceLimit, kMaxVoiceLimit));
        m_handler.resetVoices();
    }
    applyLfoSyncRates(group);
    {
        CAudioLockScope lock(m_handler);
        m_handler.resetMatrixSources();
    }
    releaseSample(initSaw);

    // The sibling's render (the sound of a frozen pad, or the one a switch-on takes) comes from
    // the restored instance outside the lock, and is swapped in under it.
    if (tambra) {
        if (ISample* render = m_handler.renderTambraFreeze()) {
            {
                CAudioLockScope lock(m_handler);
                // Still part of the load: layer A keeps its stored settings.
                const bool wasLoading = m_handler.setLoading(true);
                m_handler.applyLayerSample(0, render);
                m_handler.setLayerRecord(0, std::string(), false);
                m_handler.setLoading(wasLoading);
            }
            render->release();
        }
    }
}

void CVoiceHandlerState::readSampleInfo(const CSettingsGroupStore& group, int layer) {
    PreparedLayer prepared = prepareLayerSample(group, layer, m_store);
    ISample* initSaw = prepared.action == PreparedLayer::Action::kInitSaw ? m_handler.createInitSaw() : nullptr;
    ISample* previous = holdSample(m_handler.getLayerSample(layer));
    {
        CAudioLockScope lock(m_handler);
        applyPreparedLayer(layer, prepared, initSaw);
    }
    if (prepared.action == PreparedLayer::Action::kRelease)
        recordReleasedLayer(layer, prepared.storedPath, prepared.failure);
    releaseSample(previous);
    releaseSample(initSaw);
}

void CVoiceHandlerState::recordReleasedLayer(int layer, const std::string& storedPath, const std::string& failure) {
    m_handler.setLayerRecord(layer, storedPath, false);
    // A kept path is a file that did not load.
    if (!storedPath.empty())
        m_handler.reportMissingSample(layer, storedPath, failure);
}

void CVoiceHandlerState::applyPreparedLayer(int layer, PreparedLayer& prepared, ISample* initSaw) {
    switch (prepared.action) {
    case PreparedLayer::Action::kRelease:
        // The stored path is recorded by the caller, outside the lock.
        m_handler.releaseLayerSample(layer);
        break;
    case PreparedLayer::Action::kApply:
        m_handler.applyLayerSample(layer, prepared.sample);
        m_handler.setLayerRecord(layer, std::string(), prepared.missing);
        break;
    case PreparedLayer::Action::kInitSaw:
        m_handler.leaveTambraModeForInitSaw();
        if (initSaw != nullptr) {
            m_handler.applyLayerSample(layer, initSaw);
            m_handler.setLayerRecord(layer, std::string(), false);
        }
        break;
    }
}

void CVoiceHandlerState::readTranceGateState(const CSettingStore& group) {
    m_handler.tranceGate().resetPattern();
    applyTranceGate(&group);
}

void CVoiceHandlerState::applyTranceGate(const CSettingStore* group) {
    CTranceGate& gate = m_handler.tranceGate();
    const auto state = group != nullptr ? ::readTranceGateState(*group) : std::nullopt;
    if (state) {
        applyTranceGateParameters(*state, m_handler.padParameters());
        gate.setPattern(state->settings.pattern);
    } else {
        // A missing or malformed blob: the default pattern, with the gate off.
        m_handler.loadDefaultTranceGatePreset(false);
        m_handler.padParameters().setPadParameter(PadParam::kTGEnabled, 0.0f);
    }
    retimeTranceGate();
    m_handler.notifyPresetChange(kTranceGatePresetChange);
}

void CVoiceHandlerState::retimeTranceGate() {
    // The block retimes the gate too (a tempo change): a load does it between blocks only.
    CAudioLockScope lock(m_handler);
    m_handler.tranceGate().updateTiming();
}

void CVoiceHandlerState::loadTranceGatePreset(const char* path) {
    CSettingStore store;
    const PresetFileStatus status = loadTranceGatePresetFile(path, store);
    if (status == PresetFileStatus::kAbsent)
        return;
    if (status == PresetFileStatus::kRead) {
        m_handler.tranceGate().resetPattern();
        applyTranceGate(&store);
    }
    m_handler.requestTranceGateResync();
}

void CVoiceHandlerState::applyLfoSyncRates(const CSettingsGroupStore& group) {
    IPadParameterValues& parameters = m_handler.padParameters();
    if (group.hasValue(kLfoSyncedRate[0])) {
        for (int lfo = 0; lfo < 2; ++lfo) {
            const int32_t index = parseLFOSyncRateName(group.getString(kLfoSyncedRate[lfo]));
            if (index >= 0)
                parameters.setPadParameter(kLfoRows[lfo].syncRate, static_cast<float>(index));
        }
        return;
    }
    // States from before the names were stored keep a synced LFO's rate in its free rate.
    for (const LfoRows& rows : kLfoRows) {
        if (!switchOn(parameters.getPadParameter(rows.sync)))
            continue;
        const int32_t index = parseLFOSyncRateName(legacyLfoSyncRateName(parameters.getPadParameter(rows.freeRate)));
        if (index >= 0)
            parameters.setPadParameter(rows.syncRate, static_cast<float>(index));
    }
}

// --- Missing-sample search -----------------------------------------------------------------

bool CVoiceHandlerState::loadLayerSample(const char* path, int layer) {
    if (m_store == nullptr || path == nullptr)
        return false;
    ISample* sample = m_store->loadSample(path, -1, -1);
    if (sample == nullptr)
        return false;
    {
        CAudioLockScope lock(m_handler);
        const bool wasLoading = m_handler.setLoading(true);
        m_handler.applyLayerSample(layer, sample);
        m_handler.setLayerRecord(layer, std::string(), false);
        m_handler.setLoading(wasLoading);
    }
    sample->release();
    return true;
}
