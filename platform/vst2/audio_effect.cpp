// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst2/audio_effect.h"

namespace {

// Fills the record the host holds with plain functions and routes the host's calls back to the C++
// object. Each entry function finds its object again through fromAeffect, then calls the matching
// virtual method; with no object it returns 0 or does nothing. Calls the other way, from effect to
// host, leave through callHost, which passes the same record along. The flag setters edit that
// shared record, so the host sees the change there.
AudioEffect* effectOf(AEffect* effect) {
    return AudioEffect::fromAeffect(effect);
}

intptr_t dispatchEffect(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    AudioEffect* self = effectOf(effect);
    return self != nullptr ? self->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// audio thread
void processEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (AudioEffect* self = effectOf(effect)) {
        self->processReplacing(inputs, outputs, frames);
    }
}

// audio thread
void processEffectDouble(AEffect* effect, double** inputs, double** outputs, int32_t frames) {
    if (AudioEffect* self = effectOf(effect)) {
        self->processDoubleReplacing(inputs, outputs, frames);
    }
}

void setEffectParameter(AEffect* effect, int32_t index, float value) {
    if (AudioEffect* self = effectOf(effect)) {
        self->setParameter(index, value);
    }
}

float getEffectParameter(AEffect* effect, int32_t index) {
    AudioEffect* self = effectOf(effect);
    return self != nullptr ? self->getParameter(index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback host, int32_t programs, int32_t parameters) : m_host(host) {
    m_effect.magic = kEffectMagic;
    // This address is also the mark fromAeffect tests, so a record with another dispatcher no
    // longer leads back to its object.
    m_effect.dispatcher = &dispatchEffect;
    // The old accumulating entry gets the replacing one: hosts that still call it get sound.
    m_effect.process = &processEffect;
    m_effect.setParameter = &setEffectParameter;
    m_effect.getParameter = &getEffectParameter;
    m_effect.numPrograms = programs;
    m_effect.numParams = parameters;
    // One input and two outputs are starting values; setNumInputs and setNumOutputs replace them.
    m_effect.numInputs = 1;
    m_effect.numOutputs = 2;
    m_effect.ioRatio = 1.0f;
    m_effect.object = this;
    m_effect.uniqueID = 0;
    m_effect.version = 1;
    m_effect.processReplacing = &processEffect;
    m_effect.processDoubleReplacing = &processEffectDouble;
    canProcessReplacing(true);
}

AudioEffect::~AudioEffect() {
    m_effect.object = nullptr;
}

AudioEffect* AudioEffect::fromAeffect(AEffect* effect) {
    // The null test must come first, since the others read the record. Both marks must match
    // before object is cast, because a foreign record's object may point to some other type.
    if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher != &dispatchEffect) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::setFlag(int32_t flag, bool state) {
    // Changes the given bits and keeps the rest: flags 5 with flag 4 and state false gives 1, and
    // state true gives 5 again.
    m_effect.flags = state ? (m_effect.flags | flag) : (m_effect.flags & ~flag);
}

void AudioEffect::programsAreChunks(bool state) {
    setFlag(effFlagsProgramChunks, state);
}

void AudioEffect::canProcessReplacing(bool state) {
    setFlag(effFlagsCanReplacing, state);
}

void AudioEffect::setEditor(AEffEditor* editor) {
    m_editor = editor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const {
    // The callback takes a non-const record, hence the cast; it lets const methods call the host.
    return m_host != nullptr ? m_host(const_cast<AEffect*>(&m_effect), opcode, index, value, ptr, opt) : 0;
}

int32_t AudioEffect::getCurrentUniqueId() const {
    return static_cast<int32_t>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() const {
    callHost(audioMasterIdle);
}
