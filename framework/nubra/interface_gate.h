// SPDX-License-Identifier: GPL-3.0-or-later
// What holds the interface thread's work for one editor back while its instance loads on another
// thread: the notices its views watch, the timers they run and the input its window takes. A
// load holds the editor's gate closed; the interface thread only ever tries it, so it never waits
// for a load, and what it could not pass stays for a later idle. Notices and timers are given the
// gate in scope on the interface thread when they are watched or started; they name it by its
// number, so one that outlives its gate is simply no longer held back.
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

} // namespace Nubra
