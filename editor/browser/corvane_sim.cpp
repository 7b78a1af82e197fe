// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/corvane_sim.h"

#include "instrument/sampler/jtv_sampler.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/state/pad_state_io.h"

#include <algorithm>
#include <cmath>

// Runs a set of sampler pads by acting as their host and sampler callback. The constructor clamps
// the pad count, builds the pads on a shared lock, property manager and sample store, creates the
// parameters, and only then binds the pads to them. Afterwards parameter changes go to the one pad
// they address and tempo changes to every pad.
CCorvaneSim::CCorvaneSim(int32_t padCount)
    : m_padCount(std::clamp(padCount, 1, kMaxPadCount)), m_parameters(m_properties, m_padCount) {
    // Comes before the pads are made, since each receives a pointer to this lock.
    Core::createCriticalSection(&m_lock);
    m_transport.tempo = kInitialTransportTempo;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        PadContext context;
        context.index = pad;
        context.audioLock = &m_lock;
        context.propertyManager = &m_properties;
        context.automationSlots = m_parameters.automationSlots();
        context.automationSlotCount = CInstrumentParameters::kAutomationSlotCount;
        context.hostCallback = this;
        context.samplerCallback = this;
        context.sampleStore = &m_sampleStore;
        m_pads[pad] = makeSamplerPadSlot(context);
    }
    // The instrument's own parameter set, with this sim hearing every pad parameter.
    m_parameters.create(this, this);
    // Nothing addresses the sim's switch by its code; the instrument's keeps it.
    m_parameters.getCustomControlsVisible().fourCharCode = -1;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        IInstrumentPad* p = m_pads[pad];
        p->bindParameters();
        // Each pad gets its own channel number, so pad 3 is given channel 3, while all share bus
        // 0.
        p->setMidiChannel(pad);
        p->setBusIndex(0);
        p->setDrumNote(CJTV_Sampler::kFirstDrumNote + CJTV_Sampler::kDrumNoteSteps[pad]);
    }
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        m_pads[pad]->setSampleRate(kRenderRate);
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        m_pads[pad]->setBlockSize(kMaxBlockSize);
}

CCorvaneSim::~CCorvaneSim() {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        m_pads[pad]->shutdown();
        delete m_pads[pad];
        m_pads[pad] = nullptr;
    }
    // Deleted last, because the pads hold its address until they are gone.
    Core::deleteCriticalSection(&m_lock);
}

// An index out of range gives null, which the callers here check for.
IInstrumentPad* CCorvaneSim::getPad(int32_t pad) const {
    return pad >= 0 && pad < m_padCount ? m_pads[pad] : nullptr;
}

IPadStateIO* CCorvaneSim::getPadState(int32_t pad) const {
    // The cast of a null pad is null, so a bad index and a pad without this interface give the
    // same answer.
    return dynamic_cast<IPadStateIO*>(getPad(pad));
}

int32_t CCorvaneSim::getListeningChannel(int32_t pad) const {
    const IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getCurrentMidiChannel() : -1;
}

// Zero, negative, infinite and NaN tempos are dropped and the previous tempo stays in force.
void CCorvaneSim::applyTempo(float tempo) {
    // The pads' arpeggiators divide by the tempo.
    if (!std::isfinite(tempo) || tempo <= 0.0f)
        return;
    m_transport.tempo = tempo;
    m_callbackTempo = tempo;
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        m_pads[pad]->setTempo(tempo);
}

void CCorvaneSim::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    int32_t pad = 0;
    int32_t row = 0;
    // Codes that don't decode to a pad parameter are ignored.
    if (CInstrumentParameters::decodePadParameterId(property->fourCharCode, m_padCount, pad, row)) {
        if (IInstrumentPad* p = getPad(pad))
            p->applyParameter(row, property);
    }
}

const char* CCorvaneSim::getGuiModifierName(int32_t pad, int32_t modifier) {
    IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getGuiModifierName(modifier) : nullptr;
}
