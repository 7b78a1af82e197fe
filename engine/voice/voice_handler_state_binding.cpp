// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler as its state sees it: the operations of IVoiceHandlerStateAccess and the
// pad parameter values, each an operation the handler already has or forwards.
#include "engine/modulation/pattern_default_presets.h"
#include "engine/voice/init_saw.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "engine/voice/voice_handler_state.h"
#include "framework/core/files.h"

void CVoiceHandler::writeState(CSettingsGroupStore& group) {
    CVoiceHandlerState(*this, m_sampleStore).writeState(group);
}

void CVoiceHandler::readState(CSettingsGroupStore& group) {
    CVoiceHandlerState(*this, m_sampleStore).readState(group);
}

float CVoiceHandler::getPadParameter(int32_t id) const {
    const Nubra::ParameterProperty* p = getParameter(id);
    return p ? p->getValue() : 0.0f;
}

void CVoiceHandler::setPadParameter(int32_t id, float value) {
    Nubra::ParameterProperty* p = getParameter(id);
    if (!p)
        return;
    p->setValue(value);
    // The owner's listener applies it too; a second application of one value changes nothing.
    applyParameter(id, p, 0);
}

void CVoiceHandler::lockAudio() {
    Core::enterCriticalSection(m_lock);
}

void CVoiceHandler::unlockAudio() {
    Core::leaveCriticalSection(m_lock);
}

int32_t CVoiceHandler::getOwnerExpId() {
    ISamplerCallback* callback = m_pad ? m_pad->getSamplerCallback() : nullptr;
    return callback ? callback->getPadExpId(m_padIndex) : 0;
}

void CVoiceHandler::setOwnerExpId(int32_t value) {
    if (ISamplerCallback* callback = m_pad ? m_pad->getSamplerCallback() : nullptr)
        callback->setPadExpId(m_padIndex, value);
}

void CVoiceHandler::notifyOwner(const char* text) {
    if (ISamplerCallback* callback = m_pad ? m_pad->getSamplerCallback() : nullptr)
        callback->notify(0, text);
}

void CVoiceHandler::saveEffectChain(CSettingsGroupStore& group) {
    m_fxManager.saveState(&group);
}

void CVoiceHandler::saveMatrix(CSettingsGroupStore& group) {
    m_modHandler.saveState(&group);
}

void CVoiceHandler::clearMatrixAndChain() {
    m_modHandler.clearSlots();
    m_fxManager.resetChain();
}

void CVoiceHandler::loadEffectChain(CSettingsGroupStore& group) {
    m_fxManager.loadState(&group);
}

void CVoiceHandler::loadMatrix(CSettingsGroupStore* group) {
    m_modHandler.loadState(group);
}

bool CVoiceHandler::isTranceGateLocked() {
    return m_pad && m_pad->tranceGateLocked;
}

void CVoiceHandler::loadDefaultTranceGatePreset(bool reset) {
    // The file when there is one; without it the built-in pattern only when a reset is asked.
    if (!m_pad)
        return;
    const std::string path = defaultPresetPath(m_pad->getContentLocation(), kTranceGateDefaultPreset);
    if (reset || Core::fileExists(path.c_str()))
        ::loadDefaultTranceGatePreset(*m_pad, false);
}

void CVoiceHandler::setLayerRecord(int layer, const std::string& storedPath, bool missing) {
    LayerRecord& record = m_layers[validLayer(layer)];
    record.path = storedPath;
    record.missing = missing;
}

ISample* CVoiceHandler::createInitSaw() {
    return m_resourceBytes ? createInitSawSample(m_resourceBytes, m_resourceSize) : nullptr;
}
