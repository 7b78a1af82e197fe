// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/sampler_pad_slot.h"

#include "engine/effects/fx_manager.h"
#include "engine/presets/chord_preset.h"
#include "framework/resources/built_in_resources.h"
#include "framework/settings/setting_store.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sibling/tambra_pad_instance.h"

namespace {

PadStateEnvironment stateEnvironment(const PadContext& context) {
    PadStateEnvironment environment;
    environment.audioLock = context.audioLock;
    environment.sampleStore = context.sampleStore;
    environment.resources = builtInResourcePack();
    environment.resourcesSize = builtInResourcePackSize();
    environment.contentLocation = getContentLocation(false);
    // Read at every save: the preference decides whether the chunk carries the sample data.
    environment.saveSamplesInProject = getSaveSamplesInProject;
    return environment;
}

} // namespace

CSamplerPadSlot::CSamplerPadSlot(const PadContext& context)
    : m_context(context), m_pad(context.index, context.audioLock), m_stateAccess(m_pad, stateEnvironment(context)),
      m_state(m_stateAccess) {
    m_pad.setSamplerCallback(context.samplerCallback);
    m_pad.getVoiceHandler().setTambraInstanceFactory(makeTambraPadInstanceFactory(context.hostCallback));
    if (CFXManager* effects = m_pad.getVoiceHandler().getFXManager())
        effects->setParameterHolder(context.effectParameterHolder);
}

void CSamplerPadSlot::bindParameters() {
    m_pad.bindParameters(m_context.propertyManager, m_context.index, m_context.automationSlots,
                         m_context.automationSlotCount);
    m_pad.getVoiceHandler().setHostCallback(m_context.hostCallback);
}

void CSamplerPadSlot::forwardMidiToTambra(const MidiEventRecord& event) {
    m_pad.forwardMidiToTambra(event);
}

// audio thread
void CSamplerPadSlot::processEffectMidi(const MidiEventRecord& event) {
    if (CFXManager* effects = m_pad.getVoiceHandler().getFXManager()) {
        effects->processMidiEvent(event);
    }
}

void CSamplerPadSlot::constrainMarkerValue(int32_t row, float& value) {
    value = m_pad.getVoiceHandler().constrainMarkerValue(row, value);
}

void CSamplerPadSlot::applyParameter(int32_t row, Nubra::ParameterProperty* property) {
    m_pad.getVoiceHandler().applyParameter(row, property, 0);
}

void CSamplerPadSlot::setTambraMode(bool on) {
    m_pad.getVoiceHandler().getTambraMode().setTambraMode(on);
}

void CSamplerPadSlot::takeUpPendingParameters() {
    // The gate and arpeggiator settings are stored from what the pad plays: changes not yet taken
    // up by a block are taken up first, so what is stored says what the parameters say.
    if (!m_pad.getVoiceHandler().isLoading()) {
        Core::CScopedLock guard(m_context.audioLock);
        m_pad.getVoiceHandler().applyPendingParameters();
    }
}

void CSamplerPadSlot::writePadState(CSettingsGroupStore& group, int32_t flag) {
    takeUpPendingParameters();
    m_state.writeState(group, flag != 0);
}

void CSamplerPadSlot::setStateLoading(bool loading) {
    if (loading)
        m_pad.beginStateLoad();
    else
        m_pad.endStateLoad();
}

IInstrumentPad* makeSamplerPadSlot(const PadContext& context) {
    return new CSamplerPadSlot(context);
}

bool CSamplerPadSlot::savePresetFile(Kind kind, const char* path) {
    if (path == nullptr)
        return false;
    takeUpPendingParameters();
    switch (kind) {
    case kArpeggiator:
        return m_state.saveArpPreset(path);
    case kTranceGate:
        return m_stateAccess.voiceHandlerState().saveTranceGatePreset(path);
    case kChorder:
        return m_state.saveChorderPreset(path);
    }
    return false;
}

void CSamplerPadSlot::loadPresetFile(Kind kind, const char* path) {
    if (path == nullptr)
        return;
    switch (kind) {
    case kArpeggiator:
        m_state.loadArpPreset(path);
        break;
    case kTranceGate:
        m_stateAccess.voiceHandlerState().loadTranceGatePreset(path);
        break;
    case kChorder:
        m_state.loadChorderPreset(path);
        break;
    }
}

void CSamplerPadSlot::loadDefaultPreset(Kind kind) {
    switch (kind) {
    case kArpeggiator:
        ::loadDefaultArpPreset(m_stateAccess.voiceHandlerAccess());
        break;
    case kTranceGate:
        ::loadDefaultTranceGatePreset(m_stateAccess.voiceHandlerAccess(), false);
        break;
    case kChorder:
        ::loadDefaultChorderPreset(m_stateAccess.voiceHandlerAccess());
        break;
    }
}

std::vector<uint8_t> CSamplerPadSlot::writePresetState(Kind kind) {
    if (kind == kChorder) {
        const auto record = writeChordPreset(captureChordPreset(m_stateAccess.padParameters()));
        return std::vector<uint8_t>(record.begin(), record.end());
    }
    takeUpPendingParameters();
    CSettingStore store;
    if (kind == kTranceGate)
        m_stateAccess.voiceHandlerState().writeTranceGateState(store);
    else
        m_state.writeArpState(&store);
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return bytes != nullptr && size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

void CSamplerPadSlot::readPresetState(Kind kind, const uint8_t* data, int32_t size) {
    if (data == nullptr || size <= 0)
        return;
    if (kind == kChorder) {
        ChordPresetRecord record;
        if (size == int32_t(ChordPresetRecord::kSize) && readChordPreset(data, size_t(size), record))
            applyChordPreset(record, m_stateAccess.padParameters());
        return;
    }
    CSettingStore store;
    store.deserialize(data, size);
    if (kind == kTranceGate)
        m_stateAccess.voiceHandlerState().readTranceGateState(store);
    else
        m_state.readArpState(&store);
}
