// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/tambra_pad_link.h"

#include "engine/voice/sampler_pad.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/sibling/tambra_wrapper.h"

namespace Tovik {

namespace {

CTambraMode* modeOf(IEditorDataInterface* instance, int32_t pad) {
    CSamplerPad* samplerPad = instance != nullptr ? instance->getPad(pad) : nullptr;
    return samplerPad != nullptr ? &samplerPad->getVoiceHandler().getTambraMode() : nullptr;
}

CTambraWrapper* bridgeOf(IEditorDataInterface* instance, int32_t pad) {
    return instance != nullptr ? instance->getPadTambraInstance(pad) : nullptr;
}

} // namespace

bool CInstrumentTambraPadLink::isTambraMode() {
    return m_instance != nullptr && m_instance->isPadTambraMode(m_pad);
}

bool CInstrumentTambraPadLink::isTambraFrozen() {
    CTambraMode* mode = modeOf(m_instance, m_pad);
    return mode != nullptr && mode->isFrozen();
}

void CInstrumentTambraPadLink::setTambraFreeze(bool on) {
    if (CTambraMode* mode = modeOf(m_instance, m_pad))
        mode->setTambraFreeze(on);
}

bool CInstrumentTambraPadLink::hasBridge() {
    return bridgeOf(m_instance, m_pad) != nullptr;
}

ISamplerInterface* CInstrumentTambraPadLink::getSamplerInterface() {
    CTambraWrapper* bridge = bridgeOf(m_instance, m_pad);
    return bridge != nullptr ? bridge->getSamplerInterface() : nullptr;
}

Nubra::ParameterProperty* CInstrumentTambraPadLink::getExtraParameter() {
    CTambraWrapper* bridge = bridgeOf(m_instance, m_pad);
    return bridge != nullptr ? bridge->getExtraParameter() : nullptr;
}

} // namespace Tovik
