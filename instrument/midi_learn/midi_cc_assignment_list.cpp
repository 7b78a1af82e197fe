// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/midi_learn/midi_cc_assignment_list.h"

#include "engine/parameters/pad_parameter_table.h"
#include "instrument/midi_learn/midi_cc_assignment_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the records that tie MIDI controllers to parameters, and a link table that is changed
// along with them. Whatever alters both takes the list lock first and the table lock second, and
// keeping to that order prevents a deadlock between two threads. Names and IDs are cut to 127
// characters to fit their fields, with null stored as an empty text. The view is refreshed
// directly on the interface thread and through a posted notice from other threads.
void copyField(char (&field)[128], const char* text) {
    std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}

} // namespace

// The table is not owned, must not be null and has to outlive this list, since the destructor
// still unlinks through it.
CMidiCCAssignmentList::CMidiCCAssignmentList(CMidiCCLinkTable* linkTable) : m_linkTable(linkTable) {
    Core::createCriticalSection(&m_lock);
}

CMidiCCAssignmentList::~CMidiCCAssignmentList() {
    // clear() takes the lock, so it has to run before the lock is deleted.
    clear();
    Core::deleteCriticalSection(&m_lock);
}

void CMidiCCAssignmentList::add(int32_t controller, const char* parameterId, int32_t pad) {
    if (controller < 0 || controller >= kMidiControllerCount || pad < 0 || pad >= kMaxPadCount ||
        parameterId == nullptr)
        return;
    // The key compares the ID as a record stores it.
    char key[128];
    copyField(key, parameterId);
    // Resolved before the list lock is taken, so the lookup never runs under it. Without a lookup,
    // or for an unknown ID, nothing is added.
    Nubra::ParameterProperty* property = m_lookup != nullptr ? m_lookup->findParameter(pad, key) : nullptr;
    if (property == nullptr)
        return;
    {
        Core::CScopedLock listLock(&m_lock);
        for (const auto& record : m_assignments) {
            // Only the same controller with the same ID counts as a duplicate; the pad is not
            // compared. One controller may drive several parameters, and one parameter may have
            // several controllers.
            if (record->controller == controller && std::strcmp(record->parameterId, key) == 0)
                return;
        }
        auto record = std::make_unique<MidiCCAssignment>();
        record->controller = controller;
        record->pad = pad;
        record->parameter = property;
        copyField(record->parameterName, property->getName());
        copyField(record->parameterId, key);
        m_assignments.push_back(std::move(record));
        Core::CScopedLock tableLock(m_linkTable->getLock());
        m_linkTable->link(controller, property);
    }
    // Called after the block, so neither lock is held while the view lays itself out.
    viewChanged();
}

void CMidiCCAssignmentList::setView(IMidiCCAssignmentView* view) {
    m_view = view;
    if (view != nullptr)
        m_viewNotice.watch();
    else
        m_viewNotice.unwatch();
}

// Views belong to the interface thread; a change made elsewhere only leaves a notice for
// refreshView() to be run there.
void CMidiCCAssignmentList::viewChanged() {
    if (Nubra::isInterfaceThread())
        refreshView();
    else
        m_viewNotice.post();
}

void CMidiCCAssignmentList::refreshView() {
    if (m_view != nullptr) {
        m_view->recalculateLayout(false);
        m_view->setDirty(true);
    }
}

void CMidiCCAssignmentList::remove(int32_t n) {
    Core::CScopedLock listLock(&m_lock);
    if (n < 0 || n >= static_cast<int32_t>(m_assignments.size()))
        return;
    const auto at = m_assignments.begin() + n;
    // The record leaves the list before unlinkRecord() searches it, or it would find itself and
    // the link would stay. The local pointer keeps it alive until then.
    std::unique_ptr<MidiCCAssignment> record = std::move(*at);
    m_assignments.erase(at);
    Core::CScopedLock tableLock(m_linkTable->getLock());
    unlinkRecord(*record);
}

void CMidiCCAssignmentList::clear() {
    {
        Core::CScopedLock listLock(&m_lock);
        m_assignments.clear();
        Core::CScopedLock tableLock(m_linkTable->getLock());
        // Every record is gone, so the whole table can be emptied without asking whether a link is
        // still needed.
        m_linkTable->unlinkAll();
    }
    // The interface thread's callers lay the view out themselves; a load's empty list shows.
    if (!Nubra::isInterfaceThread())
        m_viewNotice.post();
}

// Compares addresses only and never reads the property. All its records go in this one pass, on
// whatever controller, so the check in unlinkRecord() for a remaining user is not needed.
void CMidiCCAssignmentList::removeParameter(const Nubra::ParameterProperty* property) {
    bool removed = false;
    {
        Core::CScopedLock listLock(&m_lock);
        Core::CScopedLock tableLock(m_linkTable->getLock());
        for (auto it = m_assignments.begin(); it != m_assignments.end();) {
            if ((*it)->parameter == property) {
                m_linkTable->unlink((*it)->controller, property);
                it = m_assignments.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    // The list view shows the rows that are left.
    if (removed)
        viewChanged();
}

// The records hold the property itself, so the links stay valid through a rename. Only the stored
// ID is refreshed, which keeps the duplicate check in add() working on the current text; the
// stored name stays.
void CMidiCCAssignmentList::effectParameterRenamed(const Nubra::ParameterProperty* property) {
    Core::CScopedLock listLock(&m_lock);
    for (const auto& record : m_assignments) {
        if (record->parameter == property)
            copyField(record->parameterId, property->getId());
    }
}

// With two records on controller 7 that reach one parameter under different IDs, removing the
// first keeps the link and removing the second drops it. Callers hold both locks.
void CMidiCCAssignmentList::unlinkRecord(const MidiCCAssignment& record) {
    // Two IDs may resolve to one parameter; the link stays while a record still stands on it.
    const bool stillNeeded = std::any_of(m_assignments.begin(), m_assignments.end(), [&record](const auto& other) {
        return other->controller == record.controller && other->parameter == record.parameter;
    });
    if (!stillNeeded)
        m_linkTable->unlink(record.controller, record.parameter);
}

int32_t CMidiCCAssignmentList::size() const {
    Core::CScopedLock listLock(&m_lock);
    return static_cast<int32_t>(m_assignments.size());
}

// Takes no lock itself: the caller must hold the list lock for as long as it uses the record.
const MidiCCAssignment* CMidiCCAssignmentList::recordAt(int32_t n) const {
    if (n < 0 || n >= static_cast<int32_t>(m_assignments.size()))
        return nullptr;
    return m_assignments[static_cast<std::size_t>(n)].get();
}

int32_t CMidiCCAssignmentList::getController(int32_t n) const {
    Core::CScopedLock listLock(&m_lock);
    const MidiCCAssignment* record = recordAt(n);
    // -1 is no valid controller, so it marks a row outside the list.
    return record != nullptr ? record->controller : -1;
}

int32_t CMidiCCAssignmentList::getPadNumber(int32_t n) const {
    Core::CScopedLock listLock(&m_lock);
    const MidiCCAssignment* record = recordAt(n);
    return record != nullptr ? record->pad : -1;
}

// The text lies inside the record and is not copied. Records are allocated one by one, so adding
// others does not move it, but it ends with the removal of its record.
const char* CMidiCCAssignmentList::getParameterName(int32_t n) const {
    Core::CScopedLock listLock(&m_lock);
    const MidiCCAssignment* record = recordAt(n);
    return record != nullptr ? record->parameterName : "";
}

void CMidiCCAssignmentList::writeState(const char** text, int32_t* length) {
    writeMidiCCAssignmentState(*this, text, length);
}

bool CMidiCCAssignmentList::readState(const char* text, int32_t length) {
    return readMidiCCAssignmentState(*this, text, length);
}
