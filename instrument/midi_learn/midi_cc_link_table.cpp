// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/midi_learn/midi_cc_link_table.h"

#include "engine/parameters/pad_parameter_table.h"

#include <algorithm>

namespace {

// True for the rows whose value processController passes through the owner's constrainMarkerValue;
// other rows go to the property unconstrained.
bool isMarkerRow(int32_t row) {
    switch (row) {
    case PadParam::kSampleAOffset:
    case PadParam::kSampleASEnd:
    case PadParam::kSampleALoopStart:
    case PadParam::kSampleALoopEnd:
    case PadParam::kSampleBOffset:
    case PadParam::kSampleBSEnd:
    case PadParam::kSampleBLoopStart:
    case PadParam::kSampleBLoopEnd:
        return true;
    default:
        return false;
    }
}

bool isController(int32_t controller) {
    return controller >= 0 && controller < kMidiControllerCount;
}

} // namespace

CMidiCCLinkTable::CMidiCCLinkTable(IMidiLearnOwner* owner) : m_owner(owner) {
    for (LinkList& list : m_lists)
        list.m_table = this;
    Core::createCriticalSection(&m_lock);
}

CMidiCCLinkTable::~CMidiCCLinkTable() {
    Core::deleteCriticalSection(&m_lock);
}

void CMidiCCLinkTable::processController(int32_t controller, float value) {
    if (!isController(controller))
        return;
    // Noted before the lock is tried, so the learn overlay sees the controller even when a busy
    // table drops its value. Relaxed order is enough, as the number publishes no other data.
    m_lastController.store(controller, std::memory_order_relaxed);
    // The audio thread must not wait here: a state read holds this lock while it replaces every
    // assignment.
    if (!Core::tryEnterCriticalSection(&m_lock))
        return;
    // NaN reads as 0; the property clamps everything else.
    const float controllerValue = value >= 0.0f ? value : 0.0f;
    const int32_t padCount = m_owner != nullptr ? m_owner->getPadCount() : 0;
    for (Nubra::ParameterProperty* property : m_lists[static_cast<std::size_t>(controller)].m_properties) {
        // A fresh copy for each parameter, because constrainMarkerValue changes its argument: if
        // 0.8 becomes 0.5 for one marker, the next parameter still starts from 0.8.
        float target = controllerValue;
        const int32_t id = property->fourCharCode;
        if (m_owner != nullptr && isPadParameterId(id, padCount) && isMarkerRow(padParameterRowOfId(id)))
            m_owner->constrainMarkerValue(padIndexOfId(id), padParameterRowOfId(id), target);
        property->setNormalizedValueAll(target);
    }
    Core::leaveCriticalSection(&m_lock);
}

const CMidiCCLinkTable::LinkList* CMidiCCLinkTable::getLinkList(int32_t controller) const {
    return isController(controller) ? &m_lists[static_cast<std::size_t>(controller)] : nullptr;
}

bool CMidiCCLinkTable::link(int32_t controller, Nubra::ParameterProperty* property) {
    if (!isController(controller) || property == nullptr)
        return false;
    auto& properties = m_lists[static_cast<std::size_t>(controller)].m_properties;
    // A repeated link adds nothing yet returns true, so the result says the parameter is linked,
    // not that it was new.
    if (std::find(properties.begin(), properties.end(), property) == properties.end())
        properties.push_back(property);
    return true;
}

void CMidiCCLinkTable::unlink(int32_t controller, const Nubra::ParameterProperty* property) {
    if (!isController(controller))
        return;
    auto& properties = m_lists[static_cast<std::size_t>(controller)].m_properties;
    // Compared by address alone; one erase is enough because link keeps duplicates out.
    const auto found = std::find(properties.begin(), properties.end(), property);
    if (found != properties.end())
        properties.erase(found);
}

void CMidiCCLinkTable::unlinkAll() {
    // Only the entries go; the lists stay in the array, so a pointer from getLinkList remains
    // valid.
    for (LinkList& list : m_lists)
        list.m_properties.clear();
}
