// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_gate.h"

#include "framework/nubra/interface_notice.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Nubra {

namespace {

// The gates alive now, found by number; a handful at most (one an editor).
struct Gates {
    // Guards the two fields below and each gate's m_retired.
    std::mutex lock;
    std::vector<CInterfaceGate*> live;
    uint32_t lastNumber = CInterfaceGate::kNone;
};

Gates& gates() {
    static Gates list;
    return list;
}

thread_local uint32_t tCurrentGate = CInterfaceGate::kNone;
// The gates the calling thread holds: open passes of live gates and holds.
thread_local int tHeldGates = 0;

std::atomic<InterfaceEditWatcher> gEditWatcher{nullptr};

} // namespace

CInterfaceGate::CInterfaceGate() {
    Gates& list = gates();
    std::lock_guard<std::mutex> hold(list.lock);
    m_number = ++list.lastNumber;
    // The counter may wrap: after 4294967295 the increment gives 0, which is kNone, so a second
    // one moves on to 1.
    if (m_number == kNone)
        m_number = ++list.lastNumber;
    list.live.push_back(this);
}

CInterfaceGate::~CInterfaceGate() {
    retire();
}

void CInterfaceGate::retire() {
    Gates& list = gates();
    // A pass keeps this lock through its tryEnter, so retiring waits until that call has returned.
    // The flag lets a derived destructor, the base destructor and the owner all call this, and
    // only the first call erases.
    std::lock_guard<std::mutex> hold(list.lock);
    if (m_retired)
        return;
    m_retired = true;
    list.live.erase(std::remove(list.live.begin(), list.live.end(), this), list.live.end());
}

uint32_t currentInterfaceGate() {
    return tCurrentGate;
}

CInterfaceGateScope::CInterfaceGateScope(uint32_t gate) : m_previous(tCurrentGate) {
    tCurrentGate = gate;
}

CInterfaceGateScope::~CInterfaceGateScope() {
    tCurrentGate = m_previous;
}

CInterfaceGatePass::CInterfaceGatePass(uint32_t gate) : m_previous(tCurrentGate) {
    // Without a gate the pass is open, and the current gate stays what it was.
    if (gate == CInterfaceGate::kNone)
        return;
    {
        Gates& list = gates();
        // Held across the search and tryEnter, so the gate found cannot retire in between. The
        // mutex is not recursive: a tryEnter must not create, retire or pass a gate itself.
        std::lock_guard<std::mutex> hold(list.lock);
        auto found = std::find_if(list.live.begin(), list.live.end(),
                                  [gate](const CInterfaceGate* g) { return g->m_number == gate; });
        // A number no longer in the list leaves m_open true and m_entered null, so the destructor
        // calls no leave.
        if (found != list.live.end()) {
            if ((*found)->tryEnter()) {
                m_entered = *found;
                ++tHeldGates;
            } else
                m_open = false;
        }
    }
    if (m_open)
        tCurrentGate = gate;
}

CInterfaceGatePass::~CInterfaceGatePass() {
    if (m_entered != nullptr) {
        --tHeldGates;
        m_entered->leave();
    }
    if (m_open)
        tCurrentGate = m_previous;
}

CInterfaceGateHold::CInterfaceGateHold() {
    begin();
}

CInterfaceGateHold::~CInterfaceGateHold() {
    end();
}

void CInterfaceGateHold::begin() {
    ++tHeldGates;
}

void CInterfaceGateHold::end() {
    --tHeldGates;
}

bool holdsInterfaceGate() {
    return tHeldGates > 0;
}

void setInterfaceEditWatcher(InterfaceEditWatcher watcher) {
    gEditWatcher.store(watcher, std::memory_order_release);
}

void checkInterfaceEdit(const char* what) {
    const InterfaceEditWatcher watcher = gEditWatcher.load(std::memory_order_acquire);
    // An edit on another thread is not reported, whatever that thread holds.
    if (watcher != nullptr && tHeldGates == 0 && isInterfaceThread())
        watcher(what);
}

} // namespace Nubra
