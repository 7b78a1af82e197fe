// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler's parameters: a user, host or modulation change taken in and handed to the
// routing (pad_parameter_dispatch.cpp), the stage-time chains, the loop window and the envelope
// times the routing calls, and what reaches the voices.
#include "engine/voice/voice_handler.h"

#include "engine/voice/pad_parameter_dispatch.h"
#include "engine/voice/shape_curves.h"
#include "engine/voice/stage_time_chains.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>

namespace {

using D = CPadParameterDispatch;

} // namespace

float CVoiceHandler::effectiveValue(int id, float plain, float normalized) const {
    if (id < 0 || id >= kParameters)
        return plain;
    const ParameterSlot& slot = m_params[id];
    const float m0 = slot.modulation[0], m1 = slot.modulation[1];
    if (m0 == 0.0f && m1 == 0.0f)
        return plain;
    const float range = slot.maximum - slot.minimum;
    if (range == 0.0f)
        return plain;
    if (id == PadParam::kRetriggerSpeed) {
        const float w = std::clamp(normalized + m0 + m1, 0.0f, 1.0f);
        return slot.minimum + range * shapeRational(w, slot.skew);
    }
    const float w = std::clamp(normalized + 0.5f * m1, 0.0f, 1.0f);
    const float j = shapeRational(w, slot.skew);
    const float shifted = m0 > 0.0f ? j + (1.0f - j) * m0 : j + m0 * j;
    return slot.minimum + shifted * range;
}

void CVoiceHandler::applyParameter(int32_t id, Nubra::ParameterProperty* property, int32_t changeMask) {
    if (!property)
        return;
    if (id < 0 || id >= kParameters) {
        // Ids past the table reach the voices unchanged; they ignore what they do not know.
        const float u = property->getValue();
        forwardParameter(id, u, u);
        return;
    }
    ParameterSlot& slot = m_params[id];
    if (changeMask != 0) {
        // audio thread: a modulation change, applied within the block.
        const float t = effectiveValue(id, slot.plain, slot.normalized);
        m_forwardingModulation = true;
        CPadParameterDispatch::route(*this, {id, t, slot.plain, changeMask});
        m_forwardingModulation = false;
        slot.lastRaw.store(slot.plain);
        return;
    }
    // A user or host change, on its own thread: read the value here and hand it to the audio
    // thread, which applies it at the start of the pad's next block.
    const float u = property->getValue();
    const float n = property->getValueNormalized();
    const bool moved = u != slot.lastRaw.load();
    int position = 0;
    const StageChain* chain = findStageChain(id, &position);
    const bool synced = chain && (chain->syncEnvelope == kModEnvelopeChain ? m_modEnvSync.load()
                                                                           : m_envSync[chain->syncEnvelope].load());
    if (chain && !m_loading.load() && (synced || kLinkAllStageTimes) && !m_propagating.exchange(true)) {
        float delta = slot.lastRaw.load() - u;
        slot.lastRaw.store(u);
        for (int i = position + 1; i < chain->count && delta != 0.0f; ++i) {
            Nubra::ParameterProperty* next = m_params[chain->ids[i]].property;
            if (!next)
                break;
            const float sum = next->getValue() + delta;
            const bool last = i == chain->count - 1;
            if (sum < next->getMin() && !last) {
                delta = sum - next->getMin();
                next->setValue(next->getMin());
            } else {
                delta = 0.0f;
                next->setValue(std::max(sum, next->getMin()));
            }
            applyParameter(chain->ids[i], next, 0);
        }
        m_propagating.store(false);
    }
    slot.lastRaw.store(u);
    m_inbox.post(id, n, u);
    if (moved && !m_loading.load())
        followLoopCentre(id);
}

void CVoiceHandler::followLoopCentre(int id) {
    // While a layer's loop link is off its linked position shows the loop's centre. It follows
    // here, with the change that moves it and on that change's thread, so that the parameters
    // (and a state saved from them) hold it at once and a block never rewrites them; a loaded
    // state keeps what it stored.
    struct LoopIds {
        int start, end, link, position;
    };
    constexpr LoopIds kLoops[kLayers] = {
        {PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd, PadParam::kSampleALoopLink,
         PadParam::kSampleALoopLinkPos},
        {PadParam::kSampleBLoopStart, PadParam::kSampleBLoopEnd, PadParam::kSampleBLoopLink,
         PadParam::kSampleBLoopLinkPos},
    };
    for (const LoopIds& loop : kLoops) {
        if (id != loop.start && id != loop.end && id != loop.link)
            continue;
        const Nubra::ParameterProperty* start = m_params[loop.start].property;
        const Nubra::ParameterProperty* end = m_params[loop.end].property;
        const Nubra::ParameterProperty* link = m_params[loop.link].property;
        Nubra::ParameterProperty* position = m_params[loop.position].property;
        if (!start || !end || !position || (link && ValueForm::switchOn(link->getValue())))
            return;
        const float centre = start->getValue() + (end->getValue() - start->getValue()) * 0.5f;
        if (position->getValue() != centre)
            position->setValue(centre);
        return;
    }
}

void CVoiceHandler::applyBoundParameters() {
    for (int id = 0; id < kParameters; ++id) {
        if (const Nubra::ParameterProperty* p = m_params[id].property)
            m_inbox.post(id, p->getValueNormalized(), p->getValue());
    }
    Core::CScopedLock guard(m_lock);
    m_bendFed = false;
    applyPendingParameters();
}

void CVoiceHandler::applyPendingParameters() {
    // audio thread
    m_inbox.drain([this](int id, float normalized, float plain) {
        if (id < 0 || id >= kParameters)
            return;
        ParameterSlot& slot = m_params[id];
        slot.plain = plain;
        slot.normalized = normalized;
        CPadParameterDispatch::route(*this, {id, effectiveValue(id, plain, normalized), plain, 0});
    });
}

float CVoiceHandler::getModulation(int id, int channel) const {
    return id >= 0 && id < kParameters ? m_params[id].modulation[channel == 1 ? 1 : 0] : 0.0f;
}

void CVoiceHandler::setModulation(int id, int channel, float value) {
    if (id >= 0 && id < kParameters)
        m_params[id].modulation[channel == 1 ? 1 : 0] = value;
}

float CVoiceHandler::getLastRawValue(int id) const {
    return id >= 0 && id < kParameters ? m_params[id].lastRaw.load() : 0.0f;
}

void CVoiceHandler::forwardParameter(int id, float value, float plainValue) {
    if (m_forwardingModulation) {
        // audio thread: the matrix moves its targets every block; an idle voice takes the
        // latest move when it next starts, a sounding one at once.
        uint32_t idle = (uint32_t(1) << m_poolSize) - 1;
        for (int i = 0; i < m_activeCount; ++i) {
            m_pool[m_active[i]]->applyParameterNow(id, value, plainValue);
            idle &= ~(uint32_t(1) << m_active[i]);
        }
        m_idleValues.hold(id, value, plainValue, idle);
        return;
    }
    // What an idle voice was owed comes before this change, as it was made before it.
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setParameter(id, value, plainValue);
}

void CVoiceHandler::deliverIdleValues(int index) {
    if (index >= 0 && index < m_poolSize)
        m_idleValues.deliver(index, *m_pool[index]);
}

void CVoiceHandler::deliverIdleValues() {
    for (int i = 0; i < m_poolSize && !m_idleValues.empty(); ++i)
        m_idleValues.deliver(i, *m_pool[i]);
}

void CVoiceHandler::setRootNote(int layer, int note) {
    layer = validLayer(layer);
    m_padData.setRootNote(layer, note);
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->updatePitch(layer);
    for (int entry = 0; entry < PadVoiceData::kChordVoices; ++entry)
        m_padData.updateChordRatio(entry);
}

void CVoiceHandler::updateModEnvelopeTimeScale() {
    m_modEnvelope.setTimeScale(m_modEnvTimeScale, m_modEnvSync ? ValueForm::kTempoSyncReference / m_tempo.get() : 1.0f);
}

void CVoiceHandler::updateLfoRate(int lfo) {
    const LfoSettings& s = m_lfo[lfo == 1 ? 1 : 0];
    if (m_feed)
        m_feed->setLfoRate(lfo == 1 ? 1 : 0, s.sync, s.syncIndex, s.freeRate);
}

float CVoiceHandler::loopMarkerValue(int id, float value, float lower, float upper) const {
    return D::loopMarker(value, lower, upper, getModulation(id, 0), getModulation(id, 1));
}

void CVoiceHandler::passLoopPoint(int id, float value, float plainValue) {
    forwardParameter(id, value, plainValue);
}

void CVoiceHandler::setLoopStart(int layer, int id, float value) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.loopStart = value;
    if (w.link) {
        setLoopLinkPosition(layer, w.linkPosition);
    } else {
        passLoopPoint(id, loopMarkerValue(id, value, w.offset, w.loopEnd), value);
    }
}

void CVoiceHandler::setLoopEnd(int layer, int id, float value) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.loopEnd = value;
    if (w.link) {
        setLoopLinkPosition(layer, w.linkPosition);
    } else {
        passLoopPoint(id, loopMarkerValue(id, value, w.loopStart, w.end), value);
    }
}

void CVoiceHandler::setLoopLinkPosition(int layer, float position) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.linkPosition = position;
    if (!w.link)
        return;
    const int linkId = layer == 0 ? PadParam::kSampleALoopLinkPos : PadParam::kSampleBLoopLinkPos;
    const int startId = layer == 0 ? PadParam::kSampleALoopStart : PadParam::kSampleBLoopStart;
    float start = 0.0f, end = 0.0f;
    D::linkedLoop(position, w.loopStart, w.loopEnd, getModulation(linkId, 0), getModulation(linkId, 1), &start, &end);
    passLoopPoint(startId, start, start);
    passLoopPoint(startId + 1, end, end);
}

void CVoiceHandler::applyEnvelopeTime(int id, float value) {
    switch (id) {
    case PadParam::kModEnvAttackTime:
        m_modEnvelope.setAttackTime(value);
        return;
    case PadParam::kModEnvDecayTime:
        m_modEnvelope.setDecayTime(value);
        return;
    case PadParam::kModEnvSustainTime:
        m_modEnvelope.setSustainTime(value);
        return;
    case PadParam::kModEnvReleaseTime:
        m_modEnvelope.setReleaseTime(value);
        return;
    default:
        break;
    }
    forwardParameter(id, value, m_params[id].plain);
}

float CVoiceHandler::constrainMarkerValue(int id, float value) const {
    const bool layerA = id == PadParam::kSampleAOffset || id == PadParam::kSampleASEnd ||
                        id == PadParam::kSampleALoopStart || id == PadParam::kSampleALoopEnd;
    // The layer's scale, not its sample: a load may be swapping the sample meanwhile.
    const CSamplePositionScale::Scale scale = m_positionScale[layerA ? 0 : 1].get();
    const float gap = scale.frames > 0 ? scale.rate * 0.001f / static_cast<float>(scale.frames) : 1.0f;
    auto partner = [this](int partnerId) {
        const Nubra::ParameterProperty* p = m_params[partnerId].property;
        return p ? p->getValue() : 0.0f;
    };
    switch (id) {
    case PadParam::kSampleAOffset:
    case PadParam::kSampleBOffset:
    case PadParam::kSampleALoopStart:
    case PadParam::kSampleBLoopStart:
        // Never below the sample's start, also when the gap is the whole range (no sample).
        return value <= 0.0f ? 0.0f : std::max(0.0f, std::min(value, partner(id + 1) - gap));
    case PadParam::kSampleASEnd:
    case PadParam::kSampleBSEnd:
    case PadParam::kSampleALoopEnd:
    case PadParam::kSampleBLoopEnd: {
        // Never past the sample's end, also when the gap is the whole range (no sample).
        const float lower = std::min(1.0f, partner(id - 1) + gap);
        return value <= lower ? lower : std::min(value, 1.0f);
    }
    default:
        return value;
    }
}
