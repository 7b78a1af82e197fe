// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's side of the editor data interface: each operation hands on to the pad, its
// voice handler, the parameters, the preview player or the state side. A pad that is not the
// voice engine's (the test doubles) answers the neutral value.
#include "instrument/sampler/jtv_sampler.h"

#include "engine/effects/fx_manager.h"
#include "engine/voice/voice_handler.h"
#include "instrument/editor_data/content_folders.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/sibling/tambra_pad_instance.h"
#include "instrument/state/pad_data_store.h"
#include "instrument/state/sampler_state.h"

#include <algorithm>

namespace {

// What a pad's voice handler holds, or null for a pad that has none.
template <typename Result> Result* fromHandler(CVoiceHandler* handler, Result* (CVoiceHandler::*get)()) {
    // The getter comes in as a member pointer, so the null test is written once for the plain
    // getters below. The getter's own result is passed on unchanged, null included.
    return handler != nullptr ? (handler->*get)() : nullptr;
}

} // namespace

// A null from getPad stays null through the dynamic_cast, so a missing pad and a pad of another
// type look the same to the callers. The methods that need the voice engine reach it through here;
// those that only need the pad interface call getPad directly.
CSamplerPad* CJTV_Sampler::getEditorPad(int32_t pad) {
    auto* slot = dynamic_cast<CSamplerPadSlot*>(getPad(pad));
    return slot != nullptr ? &slot->getSamplerPad() : nullptr;
}

// The pad returns its handler by reference, so the result is null only when getEditorPad finds no
// pad.
CVoiceHandler* CJTV_Sampler::voiceHandler(int32_t pad) {
    CSamplerPad* p = getEditorPad(pad);
    return p != nullptr ? &p->getVoiceHandler() : nullptr;
}

// The range test guards the array read: with 16 pads, 0 to 15 read their entry, while -1 and 16
// give kNoPackExpansionId.
int32_t CJTV_Sampler::getPadExpansionId(int32_t pad) {
    return pad >= 0 && pad < m_padCount ? m_padExpansionId[pad] : kNoPackExpansionId;
}

// A pad outside the range is ignored. The id itself is not checked, so storing kNoPackExpansionId
// makes a pad read like one without an expansion.
void CJTV_Sampler::setPadExpansionId(int32_t pad, int32_t id) {
    if (pad >= 0 && pad < m_padCount) {
        m_padExpansionId[pad] = id;
    }
}

// This goes by way of the state side, unlike notifyEditor, which calls the sink directly.
void CJTV_Sampler::reportMessage(const void* sender, const char* text) {
    m_state->reportMessage(sender, text);
}

// The sink is held in two places: here for notifyEditor, and in the state for reportMessage. Both
// must change together, or one path would go on using the previous sink.
void CJTV_Sampler::setMessageSink(ISamplerMessageSink* sink) {
    m_messageSink = sink;
    m_state->setMessageSink(sink);
}

// The layer is handed on as it comes; only the pad is checked here.
ISample* CJTV_Sampler::getPadSample(int32_t pad, int32_t layer) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? handler->getSample(layer) : nullptr;
}

// One index carries both the pad and the parameter row, and the two helpers take it apart.
// Negative values are turned away before the split.
Nubra::ParameterProperty* CJTV_Sampler::getPadParameter(int32_t index) {
    if (index < 0) {
        return nullptr;
    }
    return m_parameters.getPadParameter(padIndexOfId(index), padParameterRowOfId(index));
}

// The leading :: is needed: without it the name finds this method, which takes no state argument,
// and the call would not compile.
Nubra::ParameterProperty* CJTV_Sampler::findParameterById(int32_t pad, const char* idText) {
    return ::findParameterById(*m_state, pad, idText);
}

CADSRModule* CJTV_Sampler::getAmpEnvelope(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getAmpEnvelope);
}

CADSRModule* CJTV_Sampler::getFilterEnvelope(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getFilterEnvelope);
}

CADSRModule* CJTV_Sampler::getPitchEnvelope(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getPitchEnvelope);
}

CADSRModule* CJTV_Sampler::getModEnvelope(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getModEnvelope);
}

CADSRModule* CJTV_Sampler::getScratchEnvelope(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getScratchEnvelope);
}

// fromHandler does not fit here, because this getter takes an argument and gives a pointer to
// const.
const Tovik::Tovik_EnvelopeDisplay_StateCallback* CJTV_Sampler::getEnvelopeDisplayState(int32_t pad, int32_t kind) {
    const CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? handler->getShownEnvelopeState(kind) : nullptr;
}

CFXManager* CJTV_Sampler::getFXManager(int32_t pad) {
    return fromHandler(voiceHandler(pad), &CVoiceHandler::getFXManager);
}

// The instrument's rate is read once, at the start, and the player works out its step from it. A
// preview already queued or playing keeps that step if the rate changes later.
void CJTV_Sampler::startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId) {
    m_preview.startPreview(sample, length, flag, previewId, m_sampleRate);
}

void CJTV_Sampler::restartPreview() {
    m_preview.restartPreview();
}

void CJTV_Sampler::stopPreview() {
    m_preview.stopPreview();
}

void CJTV_Sampler::setPreviewVolume(float volume) {
    m_preview.setPreviewVolume(volume);
}

float CJTV_Sampler::getPreviewVolume() {
    return m_preview.getPreviewVolume();
}

// The pad fills in the levels when there is one. Otherwise both outputs are set to zero, so a
// meter reads silence instead of stale values; on that path either pointer may be null.
void CJTV_Sampler::takePadPeakLevels(int32_t pad, float* left, float* right) {
    if (CSamplerPad* p = getEditorPad(pad)) {
        p->takePeakLevels(left, right);
        return;
    }
    if (left != nullptr) {
        *left = 0.0f;
    }
    if (right != nullptr) {
        *right = 0.0f;
    }
}

// The :: selects the free function. Without it the method would call itself without end; the same
// holds for getSettingsFolder.
const char* CJTV_Sampler::getPresetsFolder() {
    return ::getPresetsFolder();
}

const char* CJTV_Sampler::getSettingsFolder() {
    return ::getSettingsFolder();
}

CModHandler* CJTV_Sampler::getModHandler(int32_t pad) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? &handler->getModHandler() : nullptr;
}

float CJTV_Sampler::getLayerPlayPosition(int32_t pad, int32_t layer) {
    CSamplerPad* p = getEditorPad(pad);
    return p != nullptr ? p->getLayerPlayPosition(layer) : 0.0f;
}

// Without an engine pad, start and end are left untouched, so the caller must set them beforehand.
// takePadPeakLevels differs: it writes zeros.
void CJTV_Sampler::getLayerLoopRange(int32_t pad, int32_t layer, int* start, int* end) {
    if (CSamplerPad* p = getEditorPad(pad)) {
        p->getLayerLoopRange(layer, start, end);
    }
}

float CJTV_Sampler::getLayerProgress(int32_t pad, int32_t layer) {
    CSamplerPad* p = getEditorPad(pad);
    return p != nullptr ? p->getLayerProgress(layer) : 0.0f;
}

// The result is a factor, so the neutral value is 1, which leaves a pitch unchanged, and not 0.
float CJTV_Sampler::getModulatedPitchFactor(int32_t pad, int32_t layer) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? handler->getModulatedPitchFactor(layer) : 1.0f;
}

void CJTV_Sampler::setPadMute(int32_t pad, bool muted) {
    m_state->getMuteSolo().setPadMute(pad, muted);
}

bool CJTV_Sampler::isPadMuted(int32_t pad) {
    return m_state->getMuteSolo().isPadMuted(pad);
}

void CJTV_Sampler::setPadSolo(int32_t pad, bool soloed) {
    m_state->getMuteSolo().setPadSolo(pad, soloed);
}

bool CJTV_Sampler::isPadSoloed(int32_t pad) {
    return m_state->getMuteSolo().isPadSoloed(pad);
}

void CJTV_Sampler::clearMuteSolo() {
    m_state->getMuteSolo().clearMuteSolo();
}

// The pointer leads into the pad's own mute and solo record, so the caller works on the live
// property and not on a copy. The record comes from the parameters, while setPadMute and
// isPadMuted go through the state.
Nubra::ParameterProperty* CJTV_Sampler::getPadMuteProperty(int32_t pad) {
    PadMuteSolo* state = m_parameters.getPadMuteSolo(pad);
    return state != nullptr ? &state->muteProperty : nullptr;
}

Nubra::ParameterProperty* CJTV_Sampler::getPadSoloProperty(int32_t pad) {
    PadMuteSolo* state = m_parameters.getPadMuteSolo(pad);
    return state != nullptr ? &state->soloProperty : nullptr;
}

void CJTV_Sampler::savePadData(int32_t pad, CSettingsGroupStore& store) {
    m_state->padData().savePadData(pad, store);
}

void CJTV_Sampler::loadPadData(int32_t pad, CSettingsGroupStore& store) {
    m_state->padData().loadPadData(pad, store);
}

bool CJTV_Sampler::loadSinglePad(const char* path, int32_t pad) {
    return m_state->padData().loadSinglePad(path, pad);
}

// The chain is written into the kPadDataGroup group, which is created if the store has none yet. A
// pad without an effect manager leaves the store as it was.
void CJTV_Sampler::saveFXChain(int32_t pad, CSettingsGroupStore& store) {
    if (CFXManager* effects = getFXManager(pad)) {
        effects->saveState(store.getOrCreateGroup(kPadDataGroup));
    }
}

// Reads the same group that saveFXChain writes, but looks it up instead of creating it.
void CJTV_Sampler::loadFXChain(int32_t pad, CSettingsGroupStore& store) {
    if (CFXManager* effects = getFXManager(pad)) {
        effects->loadState(store.findGroup(kPadDataGroup));
    }
}

// The property is available whether the mode is on or off, so it can be used to switch the mode.
Nubra::ParameterProperty* CJTV_Sampler::getPadTambraModeProperty(int32_t pad) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? &handler->getTambraModeParameter() : nullptr;
}

// Null has several causes: no handler, the mode switched off, no hosted instance, or an instance
// of another type. The mode is tested before the instance is asked for, so nothing is handed out
// while it is off.
CTambraWrapper* CJTV_Sampler::getPadTambraInstance(int32_t pad) {
    CVoiceHandler* handler = voiceHandler(pad);
    if (handler == nullptr || !handler->getTambraMode().isOn())
        return nullptr;
    auto* instance = dynamic_cast<CTambraPadInstance*>(handler->getTambraMode().getInstance());
    return instance != nullptr ? &instance->getBridge() : nullptr;
}

bool CJTV_Sampler::isPadTambraMode(int32_t pad) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr && handler->getTambraMode().isOn();
}

// Output and MIDI settings use getPad and the common pad interface, so they also work on pads that
// getEditorPad refuses.
void CJTV_Sampler::setPadOutput(int32_t pad, int32_t bus) {
    if (IInstrumentPad* p = getPad(pad)) {
        p->setBusIndex(bus);
    }
}

// A missing pad answers 0, which the caller cannot tell from a pad on bus 0.
int32_t CJTV_Sampler::getPadOutput(int32_t pad) {
    const IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getBusIndex() : 0;
}

void CJTV_Sampler::setPadMidiChannel(int32_t pad, int32_t channel) {
    if (IInstrumentPad* p = getPad(pad)) {
        p->setMidiChannel(channel);
    }
}

int32_t CJTV_Sampler::getPadMidiChannel(int32_t pad) {
    const IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getCurrentMidiChannel() : 0;
}

int32_t CJTV_Sampler::getPadMidiMode(int32_t pad) {
    const IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getMidiMode() : 0;
}

// The pad is clamped, not refused: with 16 pads, 20 becomes 15 and -1 becomes 0. There must be at
// least one pad, since std::clamp needs its lower bound not above the upper one. Relaxed order is
// enough for the bare index, as no other data is published with it.
void CJTV_Sampler::setPreviewPad(int32_t pad) {
    m_previewPad.store(std::clamp(pad, 0, m_padCount - 1), std::memory_order_relaxed);
}

CGuiModNamePP* CJTV_Sampler::getPadGuiModifierName(int32_t pad, int32_t index) {
    CSamplerPad* p = getEditorPad(pad);
    return p != nullptr ? p->getGuiModifier(index) : nullptr;
}

// A message that arrives with no sink or no open window is dropped, not kept for later.
void CJTV_Sampler::notifyEditor(const void* sender, const char* text) {
    // The sink has a frame only while the editor's window is open.
    if (m_messageSink != nullptr && m_messageSink->hasFrame()) {
        m_messageSink->notify(sender, text);
    }
}

// The count shown never exceeds the limit: 5 active voices with a limit of 4 give 4.
int32_t CJTV_Sampler::getPadVoiceCount(int32_t pad) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? std::min(handler->getActiveVoiceCount(), handler->getVoiceLimit()) : 0;
}

// Modes run from 0 to 2, and other values go to the nearest end: 7 is stored as 2, and -1 as 0.
void CJTV_Sampler::setAntiAliasMode(int32_t mode) {
    m_state->options().setAntiAliasMode(std::clamp(mode, 0, 2));
}

int32_t CJTV_Sampler::getAntiAliasMode() {
    return m_state->options().getAntiAliasMode();
}

void CJTV_Sampler::initAllPads() {
    m_state->initializer().initAllPads();
}

void CJTV_Sampler::initPad(int32_t pad) {
    m_state->initializer().initPad(pad);
}

void CJTV_Sampler::loadInitSawIntoPad(int32_t pad, int32_t layer) {
    m_state->loadInitSawIntoPad(pad, layer);
}

// The outer call hands the offset to the options and does not touch the router itself. A call made
// while the flag is set, such as one from inside the options' setter, only updates the router, so
// the two cannot call each other without end. The flag must be cleared afterwards, or later
// offsets would bypass the options.
void CJTV_Sampler::setMidiNoteOffset(int32_t offset) {
    if (m_noteOffsetBusy) {
        m_router.setNoteOffset(offset);
        return;
    }
    m_noteOffsetBusy = true;
    m_state->options().setMidiNoteOffset(offset);
    m_noteOffsetBusy = false;
}

int32_t CJTV_Sampler::getWrapperKind() {
    Nubra::NubraCallback* callback = getCallback();
    return callback != nullptr ? callback->getWrapperKind() : Nubra::kWrapperNone;
}

// Any nonzero value switches the mode on: 1 and 5 mean the same.
void CJTV_Sampler::setBankMode(int32_t on) {
    m_state->setBankMode(on != 0);
}

int32_t CJTV_Sampler::isBankMode() {
    return m_state->isBankMode() ? 1 : 0;
}

// The mode is handed on without a clamp here, unlike the anti-alias mode.
void CJTV_Sampler::setLoopFollowMode(int32_t mode) {
    m_state->options().setLoopFollowMode(mode);
}

int32_t CJTV_Sampler::getLoopFollowMode() {
    return m_state->options().getLoopFollowMode();
}

bool CJTV_Sampler::getIgnoreSampleLoops() {
    return m_state->options().getIgnoreSampleLoops();
}

void CJTV_Sampler::setIgnoreSampleLoops(bool ignore) {
    m_state->options().setIgnoreSampleLoops(ignore);
}
