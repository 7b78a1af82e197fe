// SPDX-License-Identifier: GPL-3.0-or-later
// What holds the interface thread's work for one editor back while its instance loads on another
// thread: the notices its views watch, the timers they run and the input its window takes. A
// load holds the editor's gate closed; the interface thread only ever tries it, so it never waits
// for a load, and what it could not pass stays for a later idle. Notices and timers are given the
// gate in scope on the interface thread when they are watched or started; they name it by its
// number, so one that outlives its gate is simply no longer held back.
//
// The same gate serialises the interface thread's edits of an instance's engine (its effect
// chains, modulation lists and samples) with the instance's loads and saves on other threads: such
// an edit is made only while this thread holds the gate (in an open pass, or within its owner's
// own hold), and an edit asked for while the gate is shut waits in CInterfaceEdits for the next
// delivery that passes it. checkInterfaceEdit catches an edit made outside it.
#pragma once

#include <cstdint>

namespace Nubra {

class CInterfaceGate {
public:
    // The number nothing has: no gate, always passed.
    static constexpr uint32_t kNone = 0;

    CInterfaceGate();
    CInterfaceGate(const CInterfaceGate&) = delete;
    CInterfaceGate& operator=(const CInterfaceGate&) = delete;

    uint32_t number() const { return m_number; }
    // From now on the gate is passed as if it were gone. Its owner calls it before what tryEnter
    // reads goes; the destructor calls it too.
    void retire();

protected:
    virtual ~CInterfaceGate();

private:
    friend class CInterfaceGatePass;
    // Interface thread: true when the group's views may be reached now; leave follows a true.
    virtual bool tryEnter() = 0;
    virtual void leave() = 0;
    uint32_t m_number;
    bool m_retired = false;
};

// A gate over two functions of its owner.
template <typename Owner, bool (Owner::*TryEnter)(), void (Owner::*Leave)()>
class CInterfaceGateOf final : public CInterfaceGate {
public:
    explicit CInterfaceGateOf(Owner& owner) : m_owner(owner) {}
    ~CInterfaceGateOf() override { retire(); }

private:
    bool tryEnter() override { return (m_owner.*TryEnter)(); }
    void leave() override { (m_owner.*Leave)(); }
    Owner& m_owner;
};

// The gate what the calling thread watches or starts now belongs to (kNone outside any scope).
uint32_t currentInterfaceGate();

// Makes gate the calling thread's current gate while it lives.
class CInterfaceGateScope {
public:
    explicit CInterfaceGateScope(uint32_t gate);
    ~CInterfaceGateScope();
    CInterfaceGateScope(const CInterfaceGateScope&) = delete;
    CInterfaceGateScope& operator=(const CInterfaceGateScope&) = delete;

private:
    uint32_t m_previous;
};

// A try of a gate by its number, held while this lives: open when the gate passed, when it is
// kNone or when it is gone. While open the gate is the current one.
class CInterfaceGatePass {
public:
    explicit CInterfaceGatePass(uint32_t gate);
    ~CInterfaceGatePass();
    CInterfaceGatePass(const CInterfaceGatePass&) = delete;
    CInterfaceGatePass& operator=(const CInterfaceGatePass&) = delete;

    bool isOpen() const { return m_open; }

private:
    CInterfaceGate* m_entered = nullptr;
    bool m_open = true;
    uint32_t m_previous = CInterfaceGate::kNone;
};

// Marks the calling thread as holding a gate while it lives: for a gate's owner that takes what
// its gate guards itself (its idle, its window's opening and closing, a load or save).
class CInterfaceGateHold {
public:
    CInterfaceGateHold();
    ~CInterfaceGateHold();
    CInterfaceGateHold(const CInterfaceGateHold&) = delete;
    CInterfaceGateHold& operator=(const CInterfaceGateHold&) = delete;

    // The same as a pair of calls, for a hold that spans calls on one thread.
    static void begin();
    static void end();
};

// Whether the calling thread holds a gate now: in an open pass of a live gate or in a hold.
bool holdsInterfaceGate();

// Told of an edit of an engine made on the interface thread outside every gate; what names the
// edit. Only the test programs install one (null removes it); without one nothing is checked.
using InterfaceEditWatcher = void (*)(const char* what);
void setInterfaceEditWatcher(InterfaceEditWatcher watcher);
// Called by what edits an engine's chains, modulation lists and samples, on any thread.
void checkInterfaceEdit(const char* what);

} // namespace Nubra
