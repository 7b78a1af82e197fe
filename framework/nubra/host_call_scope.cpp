// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/host_call_scope.h"

namespace Nubra {

namespace {
// Heads this thread's chain of live scopes, which the constructor extends, the destructor shortens
// and isInside walks outwards.
thread_local CHostCallScope* t_innermost = nullptr;
}

CHostCallScope::CHostCallScope(const void* owner) : m_owner(owner), m_outer(t_innermost) {
    t_innermost = this;
}

CHostCallScope::~CHostCallScope() {
    // Correct only while scopes end in reverse order of their start, as stack objects do.
    t_innermost = m_outer;
}

bool CHostCallScope::isInside(const void* owner) {
    for (const CHostCallScope* scope = t_innermost; scope != nullptr; scope = scope->m_outer) {
        if (scope->m_owner == owner)
            return true;
    }
    return false;
}

} // namespace Nubra
