// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/sampler_state.h"

#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "instrument/state/pad_state_io.h"

CSamplerState::CSamplerState(CJTV_Sampler& sampler)
    : m_sampler(sampler), m_muteSolo(sampler.getParameters(), this, &sampler), m_padData(*this),
      m_initializer(*this, m_padData), m_state(*this, m_initializer) {
    m_padData.setInitializer(&m_initializer);
}

IPadStateIO* CSamplerState::padState(int32_t pad) const {
    return dynamic_cast<IPadStateIO*>(m_sampler.getPad(pad));
}

float CSamplerState::getLastTempo() const {
    const float blockTempo = m_sampler.getTransport().tempo;
    return blockTempo > 0.0f ? blockTempo : m_appliedTempo;
}

void CSamplerState::applyTempo(float tempo) {
    m_appliedTempo = tempo;
    m_sampler.applyTempo(tempo);
}

void CSamplerState::setMidiNoteOffset(int32_t offset) {
    m_sampler.setMidiNoteOffset(offset);
    for (int32_t pad = 0; pad < getPadCount(); ++pad)
        stopAllNotes(pad);
}

void CSamplerState::writePadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) {
    if (IPadStateIO* io = padState(pad))
        io->writePadState(group, flag);
}

void CSamplerState::readPadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) {
    if (IPadStateIO* io = padState(pad))
        io->readPadState(group, flag);
}

void CSamplerState::setPadLoading(int32_t pad, bool loading) {
    if (IPadStateIO* io = padState(pad))
        io->setStateLoading(loading);
}

void CSamplerState::reportMessage(const void* sender, const char* text) {
    reportSamplerMessage(m_messageSink, sender, text, getPadCount());
}

bool CSamplerState::openBuiltInResources() {
    return openResourceContainer(builtInResourcePack(), builtInResourcePackSize());
}

void CSamplerState::stopAllNotes(int32_t pad) {
    if (IInstrumentPad* p = m_sampler.getPad(pad))
        p->stopAllNotes();
}

Nubra::ParameterProperty* CSamplerState::findPadParameter(const char* idText) {
    return m_sampler.getParameters().findParameter(idText);
}
