// SPDX-License-Identifier: GPL-3.0-or-later
// The table the audio thread fans MIDI controllers out through: for each of the 128 controller
// numbers the parameters learned for it, in learning order. One per instrument; it does not own
// the parameters. Changed only through CMidiCCAssignmentList, which holds the table lock.
#pragma once

#include "framework/core/locks.h"
#include "framework/nubra/parameter_property.h"
#include "instrument/midi_learn/midi_learn_interfaces.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

inline constexpr int32_t kMidiControllerCount = 128;

class CMidiCCLinkTable {
public:
    // The parameters of one controller; a parameter stands in one list at most once.
    class LinkList {
    public:
        const std::vector<Nubra::ParameterProperty*>& getProperties() const { return m_properties; }

    private:
        friend class CMidiCCLinkTable;
        CMidiCCLinkTable* m_table = nullptr;
        std::vector<Nubra::ParameterProperty*> m_properties;
    };

    explicit CMidiCCLinkTable(IMidiLearnOwner* owner);
    ~CMidiCCLinkTable();
    CMidiCCLinkTable(const CMidiCCLinkTable&) = delete;
    CMidiCCLinkTable& operator=(const CMidiCCLinkTable&) = delete;

    // audio thread: sets every parameter linked to the controller from the value (0..1). Takes
    // the table lock only if it is free at once; a busy table drops the value. Allocates nothing.
    // Each parameter gets the controller's own value, also after a marker row was constrained.
    void processController(int32_t controller, float value);

    // The most recent controller number, -1 until one arrives; the learn overlay resets it.
    int32_t getLastController() const { return m_lastController.load(std::memory_order_relaxed); }
    void setLastController(int32_t controller) { m_lastController.store(controller, std::memory_order_relaxed); }

    // The lock guarding the 128 lists; the changes below must be made holding it.
    LockHandle* getLock() { return &m_lock; }
    // Null for a controller outside 0..127.
    const LinkList* getLinkList(int32_t controller) const;
    // Appends the parameter unless it stands there already; false for a controller from outside.
    bool link(int32_t controller, Nubra::ParameterProperty* property);
    // Takes the first occurrence out; later entries move up.
    void unlink(int32_t controller, const Nubra::ParameterProperty* property);
    void unlinkAll();

private:
    IMidiLearnOwner* m_owner;
    std::atomic<int32_t> m_lastController{-1};
    std::array<LinkList, kMidiControllerCount> m_lists;
    LockHandle m_lock = nullptr;
};
