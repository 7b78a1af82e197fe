// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/instrument_parameters.h"

#include "engine/parameters/pad_parameter_hooks.h"
#include "engine/parameters/pad_value_readings.h"
#include "engine/parameters/sampler_parameter_classes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Builds the instrument's properties and numbers the ones a host sees. The constructor readies the
// bank name and holds padCount within the fixed mute and solo array; create then makes the slots,
// the switch and the pads' properties, and publish appends the automatable pad ones to
// m_hostParameters. A published property's hostIndex is its place in that list, so getParameter
// and getParameterIndex are inverses, while m_padParameters finds a property by pad and row.
// Before create both lists are empty, and these lookups give null or -1.
CInstrumentParameters::CInstrumentParameters(Nubra::CPropertyManager& manager, int32_t padCount)
    : m_manager(manager), m_padCount(std::clamp<int32_t>(padCount, 1, kMaxPadCount)) {
    m_automationManager.setCompressChunk(false);
    setBankName(kInitialBankName);
    m_bankNameProperty.fourCharCode = kBankNameCode;
    m_bankNameProperty.setUnitCode(kUnitText);
    // The property gets the address of the member buffer, which stays the same because setBankName
    // rewrites it in place.
    m_bankNameProperty.setFormatUserData(m_bankName, kBankNameSize);
}

CInstrumentParameters::~CInstrumentParameters() {
    // Holds just the pad properties made with new in createPadProperties; those from
    // m_manager.createProperty are not in it, and the slots are plain members.
    for (Nubra::ParameterProperty* property : m_ownedParameters) {
        delete property;
    }
}

void CInstrumentParameters::create(Nubra::ParameterChangeListener* listener, IGuiModifierNames* names) {
    if (m_created) {
        return;
    }
    // A second run would append the slots to the host list again and replace every pad property,
    // so the flag is set before any work.
    m_created = true;
    // Must come before any publish call: the slots take host indices 0 to 63, and the first
    // automatable pad parameter gets 64.
    createAutomationSlots();

    m_customControlsVisible.setId(kCustomControlsId);
    m_customControlsVisible.fourCharCode = kCustomControlsCode;
    m_customControlsVisible.setUnitCode(kUnitOnOff);
    m_customControlsVisible.setMin(0.0f);
    m_customControlsVisible.setMax(1.0f);
    m_customControlsVisible.setValue(0.0f);
    m_customControlsVisible.setShortName(kCustomControlsName);
    m_customControlsVisible.setName(kCustomControlsName);

    // Starts all null, so a row that gets no property reads as null later.
    m_padParameters.assign(static_cast<size_t>(m_padCount) * kPadParameterCount, nullptr);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        createPadProperties(pad, listener, names);
    }
    // Each pad's rows below the second pass, pad by pad; then the rest grouped by row.
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        for (int32_t row = 0; row < kPadParameterSecondHostPassRow; ++row) {
            publish(getPadParameter(pad, row));
        }
    }
    // Host indices follow from this order alone, so changing a loop or the boundary row renumbers
    // parameters. With two pads, the boundary row of pad 0 is followed by the same row of pad 1,
    // then by the next row of pad 0.
    for (int32_t row = kPadParameterSecondHostPassRow; row < kPadParameterCount; ++row) {
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            publish(getPadParameter(pad, row));
        }
    }
}

void CInstrumentParameters::createAutomationSlots() {
    for (int32_t slot = 0; slot < kAutomationSlotCount; ++slot) {
        Nubra::ParameterProperty& property = m_automationSlots[slot];
        char id[16];
        // The width of 2 pads with a space: slot 0 gives "Aut 0" and slot 63 gives "Aut63".
        std::snprintf(id, sizeof id, kAutomationSlotFormat, slot);
        property.setId(id);
        // No four-character id: -1 keeps the slots clear of every pad parameter's id.
        property.fourCharCode = -1;
        property.setUnitCode(kUnitPercent);
        property.setMin(0.0f);
        property.setMax(1.0f);
        property.setShortName(id);
        property.setName(id);
        property.setAutomatable(true);
        m_automationManager.addProperty(&property);
        // Equals the place taken by the push below only because the list is still empty when slot
        // 0 arrives.
        property.hostIndex = slot;
        m_hostParameters.push_back(&property);
    }
}

void CInstrumentParameters::createPadProperties(int32_t pad, Nubra::ParameterChangeListener* listener,
                                                IGuiModifierNames* names) {
    PadMuteSolo& muteSolo = m_padMuteSolo[pad];
    muteSolo.muteProperty.setUnitCode(kUnitOnOff);
    muteSolo.muteProperty.setName(kMuteName);
    muteSolo.muteProperty.fourCharCode = kMuteCode + pad;
    muteSolo.soloProperty.setUnitCode(kUnitOnOff);
    muteSolo.soloProperty.setName(kSoloName);
    muteSolo.soloProperty.fourCharCode = kSoloCode + pad;

    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        ParameterTableEntry entry;
        // A row without an entry for this pad is skipped and its place stays null.
        if (!makePadParameterEntry(row, pad, entry)) {
            continue;
        }
        // A new instance starts where a reset, the host's default and the initial pad preset put
        // it, so that every wrapper starts alike whether or not its host sends the parameters.
        entry.value = entry.defaultValue;
        Nubra::ParameterProperty* property = nullptr;
        switch (padPropertyKind(row)) {
        case PadPropertyKind::kGuiModifier: {
            // Rows 177 to 179 become modifiers 0 to 2.
            const int32_t modifier = row - PadParam::kGuiMod1;
            property = new CGuiModNamePP(names != nullptr ? names->getGuiModifierName(pad, modifier) : nullptr);
            break;
        }
        case PadPropertyKind::kPercent:
            property = new CSamplerParam_percent();
            break;
        case PadPropertyKind::kFramework:
        // Leaves property null, which sends the row to the manager's own createProperty below.
        case PadPropertyKind::kNone:
            break;
        }
        if (property != nullptr) {
            // Recorded for the destructor, since this class made the property; the manager is
            // given it only after the entry has filled it.
            m_ownedParameters.push_back(property);
            property->initFromTableEntry(entry);
            m_manager.addProperty(property);
        } else {
            property = m_manager.createProperty(entry);
        }
        if (property == nullptr) {
            continue;
        }
        attachPadTextHook(*property, padParameterTable[static_cast<size_t>(row)].textHook);
        property->setValueReading(padValueReading(row));
        if (listener != nullptr) {
            // Added after the property has its starting value, so the listener is not yet
            // registered while that value is set.
            property->addListener(listener, false);
        }
        m_padParameters[static_cast<size_t>(padParameterId(pad, row))] = property;
    }
    // Each LFO rate shows itself by its LFO's sync switch.
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        // A second pass, because a row may refer to one further down the table, whose property
        // must exist before it can be looked up. A negative source row means that the row needs
        // none.
        const int32_t sourceRow = padTextHookUserDataRow(row);
        Nubra::ParameterProperty* property = getPadParameter(pad, row);
        if (sourceRow >= 0 && property != nullptr) {
            property->setFormatUserData(m_manager.findById(padParameterId(pad, sourceRow)));
        }
    }
}

void CInstrumentParameters::publish(Nubra::ParameterProperty* property) {
    // A property that is not automatable gets no host index, and the ones after it close up
    // without a gap.
    if (property == nullptr || !property->isAutomatable()) {
        return;
    }
    property->hostIndex = static_cast<int32_t>(m_hostParameters.size());
    m_hostParameters.push_back(property);
}

Nubra::ParameterProperty* CInstrumentParameters::getParameter(int32_t hostIndex) const {
    if (hostIndex < 0 || hostIndex >= getNumParameters()) {
        return nullptr;
    }
    return m_hostParameters[static_cast<size_t>(hostIndex)];
}

int32_t CInstrumentParameters::getParameterIndex(const Nubra::ParameterProperty* property) const {
    if (property == nullptr) {
        return -1;
    }
    // A published property carries its place; anything else is not in the list.
    const int32_t index = property->hostIndex;
    // Checks the stored index against the list: an unpublished property that carries 5 would meet
    // a different pointer at place 5 and give -1, and an index out of range meets null.
    return getParameter(index) == property ? index : -1;
}

Nubra::ParameterProperty* CInstrumentParameters::getAutomationSlot(int32_t slot) {
    if (slot < 0 || slot >= kAutomationSlotCount) {
        return nullptr;
    }
    return &m_automationSlots[slot];
}

Nubra::ParameterProperty* CInstrumentParameters::findParameter(const char* idText) {
    if (idText == nullptr) {
        return nullptr;
    }
    return m_manager.findByIdText(idText);
}

Nubra::ParameterProperty* CInstrumentParameters::getPadParameter(int32_t pad, int32_t row) const {
    // The emptiness test covers calls made before create, when even a valid pad and row have no
    // element to read.
    if (pad < 0 || pad >= m_padCount || !isPadParameterRow(row) || m_padParameters.empty()) {
        return nullptr;
    }
    return m_padParameters[static_cast<size_t>(padParameterId(pad, row))];
}

PadMuteSolo* CInstrumentParameters::getPadMuteSolo(int32_t pad) {
    // The array has room for kMaxPadCount pads, but those from m_padCount on are refused.
    return pad >= 0 && pad < m_padCount ? &m_padMuteSolo[pad] : nullptr;
}

const PadMuteSolo* CInstrumentParameters::getPadMuteSolo(int32_t pad) const {
    return pad >= 0 && pad < m_padCount ? &m_padMuteSolo[pad] : nullptr;
}

bool CInstrumentParameters::isPadMuted(int32_t pad) const {
    const PadMuteSolo* muteSolo = getPadMuteSolo(pad);
    // A pad from outside counts as not muted.
    return muteSolo != nullptr && muteSolo->muted;
}

void CInstrumentParameters::setBankName(const char* name) {
    // Zeroing first gives the terminator, as strncpy copies at most 127 of the 128 bytes; a null
    // name leaves the text empty. The name must not point into m_bankName, which is cleared before
    // the copy.
    std::memset(m_bankName, 0, sizeof m_bankName);
    if (name != nullptr) {
        std::strncpy(m_bankName, name, kBankNameSize - 1);
    }
}

bool CInstrumentParameters::decodePadParameterId(int32_t fourCharCode, int32_t padCount, int32_t& pad, int32_t& row) {
    // 'MUTE' + i, 'BNAM' and the slots' -1 all fall outside the pads' ids.
    if (!isPadParameterId(fourCharCode, padCount)) {
        // pad and row keep what the caller had in them.
        return false;
    }
    pad = padIndexOfId(fourCharCode);
    row = padParameterRowOfId(fourCharCode);
    return true;
}
