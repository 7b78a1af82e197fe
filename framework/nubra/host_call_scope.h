// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the calling thread as inside one of the host's calls into a plug-in for the call's length.
// A host may call from inside its own bookkeeping and hold its own locks meanwhile: a call back
// into it from there can deadlock it. So a wrapper asks isInside before it calls its host and,
// inside, leaves what it has to say for its next idle. The scopes of one thread form a chain on
// its stack: no allocation, no lock, and a call into another plug-in from inside one (a host that
// links plug-ins) is told apart by its owner.
#pragma once

namespace Nubra {

class CHostCallScope {
public:
    explicit CHostCallScope(const void* owner);
    ~CHostCallScope();
    CHostCallScope(const CHostCallScope&) = delete;
    CHostCallScope& operator=(const CHostCallScope&) = delete;

    // True while this thread is inside a host's call into owner.
    static bool isInside(const void* owner);

private:
    const void* m_owner;
    CHostCallScope* m_outer;
};

} // namespace Nubra
