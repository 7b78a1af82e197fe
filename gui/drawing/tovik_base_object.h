// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's reference-counted base: a new object has one reference; the last release
// deletes it. Counts change atomically, so any thread may hold a reference.

#include <atomic>

namespace Tovik {

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    virtual int notify(CBaseObject* /*sender*/, const char* /*message*/) { return 0; }
    virtual ~CBaseObject() = default;
    virtual void release() {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
            delete this;
    }
    virtual void remember() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    int getNbReference() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_refCount{1};
};

} // namespace Tovik
