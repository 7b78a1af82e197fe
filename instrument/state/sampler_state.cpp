// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/sampler_state.h"

#include "content/samples/sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "instrument/sampler/default_sample.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/state/pad_state_io.h"

// Connects the state, pad-data, option and mute code to one CJTV_Sampler by turning each call into
// a call on the sampler, on one of its pads or on that pad's voice handler. Pads are looked up
// afresh on each call, as IPadStateIO for stored state and as CSamplerPadSlot for voice-engine
// work. A pad that is absent or of another kind is skipped without an error, and lookups on it
// give null. The tempo set by applyTempo is also remembered here, for the time before the sampler
// reports one.
CSamplerState::CSamplerState(CJTV_Sampler& sampler)
    : m_sampler(sampler), m_muteSolo(sampler.getParameters(), this, &sampler), m_padData(*this),
      m_initializer(*this, m_padData), m_state(*this, m_initializer), m_options(*this) {
    // The store and the initializer refer to each other. The initializer takes the store in its
    // constructor, so the link back can be made only once both exist.
    m_padData.setInitializer(&m_initializer);
}

IPadStateIO* CSamplerState::padState(int32_t pad) const {
    // dynamic_cast passes null through, so an absent pad and a pad without IPadStateIO give the
    // same null.
    return dynamic_cast<IPadStateIO*>(m_sampler.getPad(pad));
}

float CSamplerState::getLastTempo() const {
    const float blockTempo = m_sampler.getLastTempo();
    // With 120 applied and the sampler still reporting 0, this returns 120; once the sampler
    // reports 98, it returns 98.
    return blockTempo > 0.0f ? blockTempo : m_appliedTempo;
}

void CSamplerState::applyTempo(float tempo) {
    m_appliedTempo = tempo;
    m_sampler.applyTempo(tempo);
}

void CSamplerState::setMidiNoteOffset(int32_t offset) {
    m_options.setMidiNoteOffset(offset);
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
    if (IPadStateIO* io = padState(pad)) {
        // IPadStateIO takes precedence; the slot's sampler pad is marked directly only when the
        // pad does not implement it.
        io->setStateLoading(loading);
    } else if (auto* slot = dynamic_cast<CSamplerPadSlot*>(m_sampler.getPad(pad))) {
        if (loading)
            slot->getSamplerPad().beginStateLoad();
        else
            slot->getSamplerPad().endStateLoad();
    }
}

CVoiceHandler* CSamplerState::voiceHandler(int32_t pad) const {
    auto* slot = dynamic_cast<CSamplerPadSlot*>(m_sampler.getPad(pad));
    return slot != nullptr ? &slot->getSamplerPad().getVoiceHandler() : nullptr;
}

void CSamplerState::setPadAntiAliasMode(int32_t pad, int32_t mode) {
    if (IInstrumentPad* p = m_sampler.getPad(pad))
        p->setAntiAliasMode(mode);
}

void CSamplerState::setPadLoopEntry(int32_t pad, bool jumpIntoLoop) {
    if (CVoiceHandler* handler = voiceHandler(pad))
        handler->setLoopEntryMode(jumpIntoLoop ? 1 : 0);
}

void CSamplerState::setPadIgnoreSampleLoops(int32_t pad, bool ignore) {
    if (CVoiceHandler* handler = voiceHandler(pad))
        handler->setIgnoreSampleLoops(ignore);
}

void CSamplerState::stopAndResetVoices(int32_t pad) {
    // Notes stop on a pad of any kind, while the voice reset that follows reaches voice-engine
    // pads only.
    stopAllNotes(pad);
    if (CVoiceHandler* handler = voiceHandler(pad))
        handler->resetVoices();
}

Nubra::ParameterProperty* CSamplerState::getSlotAmountProperty(int32_t pad, int32_t slot) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? handler->getModHandler().getSlotAmountProperty(slot) : nullptr;
}

Nubra::ParameterProperty* CSamplerState::findEffectParameter(int32_t pad, int32_t effectSlot, const char* idText) {
    CVoiceHandler* handler = voiceHandler(pad);
    return handler != nullptr ? handler->getFXManager()->findEffectParameter(effectSlot, idText) : nullptr;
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

void CSamplerState::loadInitSawIntoPad(int32_t pad, int32_t layer) {
    IInstrumentPad* p = m_sampler.getPad(pad);
    // Checked before anything changes, so a wrong layer leaves the pad's mode alone too.
    if (p == nullptr || (layer != 0 && layer != 1))
        return;
    p->setTambraMode(false);
    if (ISample* sample = loadDefaultSample()) {
        p->setSample(layer, sample); // the pad takes its own reference
        // Gives up the reference obtained from loadDefaultSample; without this the sample would
        // never be freed.
        sample->release();
    }
}
