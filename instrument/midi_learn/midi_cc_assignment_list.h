// SPDX-License-Identifier: GPL-3.0-or-later
// The learned controller assignments as the editor, the state chunk and the assignment files see
// them: one record per controller and parameter ID, in the order learned. One per instrument;
// every change goes through it, and it keeps the link table in step. Interface thread, except
// that the pads' effect chains tell it of effect parameters going on the thread of their load.
#pragma once

#include "engine/effects/fx_parameter_holder.h"
#include "framework/core/locks.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_property.h"
#include "instrument/midi_learn/midi_cc_link_table.h"
#include "instrument/midi_learn/midi_learn_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MidiCCAssignment {
    int32_t controller = 0;
    char parameterId[128] = {};
    char parameterName[128] = {};                  // the name when learned; later renames do not reach it
    int32_t pad = 0;                               // 0-based
    Nubra::ParameterProperty* parameter = nullptr; // not owned
};

class CMidiCCAssignmentList final : public IFXParameterHolder {
public:
    // The link table outlives the list.
    explicit CMidiCCAssignmentList(CMidiCCLinkTable* linkTable);
    ~CMidiCCAssignmentList();
    CMidiCCAssignmentList(const CMidiCCAssignmentList&) = delete;
    CMidiCCAssignmentList& operator=(const CMidiCCAssignmentList&) = delete;

    void setParameterLookup(IMidiLearnParameterLookup* lookup) { m_lookup = lookup; }
    // Interface thread. The view is told on the interface thread only: a change made on another
    // thread (a state load) reaches it at the editor's idle.
    void setView(IMidiCCAssignmentView* view);

    // Learns the controller (0..127) for the parameter the lookup finds for (pad, ID text). A
    // pair already learned, a parameter not found, or a controller or pad (0..15) from outside
    // changes nothing.
    void add(int32_t controller, const char* parameterId, int32_t pad);
    // Removes the n-th record (later rows move up); n outside the list does nothing.
    void remove(int32_t n);
    void clear();
    // Forgets every assignment of a parameter that is about to be destroyed; no controller
    // reaches it once this returns.
    void removeParameter(const Nubra::ParameterProperty* property);
    // An effect taken out of a pad's chain: its learned controllers go with it.
    void effectParameterGoing(const Nubra::ParameterProperty* property) override { removeParameter(property); }
    // An effect moved to another slot: its learned controllers keep their parameter and take its
    // new ID text, so a saved state names the slot the effect is in now.
    void effectParameterRenamed(const Nubra::ParameterProperty* property) override;

    int32_t size() const;
    // Fields of the n-th record; -1, -1 and "" for a row outside the list.
    int32_t getController(int32_t n) const;
    int32_t getPadNumber(int32_t n) const;
    const char* getParameterName(int32_t n) const;

    // The "MIDI_MCA" text of the state chunk (midi_cc_assignment_state.h); the text stays valid
    // until the next write or export.
    void writeState(const char** text, int32_t* length);
    // False, with the assignments kept, for an assignment document cut short.
    bool readState(const char* text, int32_t length);

    // For the state and file readers and writers, which take this lock before the table's.
    LockHandle* getLock() const { return &m_lock; }
    CMidiCCLinkTable* getLinkTable() const { return m_linkTable; }
    const std::vector<std::unique_ptr<MidiCCAssignment>>& getAssignments() const { return m_assignments; }
    // The XML text the last state write or export produced.
    std::string& getTextBuffer() { return m_textBuffer; }

private:
    // The view lays its rows out again and redraws: now on the interface thread, else at its idle.
    void viewChanged();
    // Interface thread.
    void refreshView();
    const MidiCCAssignment* recordAt(int32_t n) const;
    // Unlinks the record's parameter unless another record still needs the same link. Caller
    // holds both locks.
    void unlinkRecord(const MidiCCAssignment& record);

    std::vector<std::unique_ptr<MidiCCAssignment>> m_assignments;
    mutable LockHandle m_lock = nullptr;
    CMidiCCLinkTable* m_linkTable;
    IMidiCCAssignmentView* m_view = nullptr;
    // Watched while there is a view.
    Nubra::CInterfaceNoticeOf<CMidiCCAssignmentList, &CMidiCCAssignmentList::refreshView> m_viewNotice{*this, false};
    IMidiLearnParameterLookup* m_lookup = nullptr;
    std::string m_textBuffer;
};
