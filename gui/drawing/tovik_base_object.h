// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's reference-counted base: a new object has one reference; the last release
// deletes it. Counts change atomically, so any thread may hold a reference.

#include <atomic>

namespace Tovik {

class CBaseObject;

// Receives toolkit messages: shared constant texts compared by pointer. 1 means handled.
class IMessageResponder {
public:
    virtual int notify(CBaseObject* sender, const char* message) = 0;

protected:
    ~IMessageResponder() = default;
};

class CBaseObject : public IMessageResponder {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    int notify(CBaseObject* /*sender*/, const char* /*message*/) override { return 0; }
    virtual ~CBaseObject() = default;
    virtual void release() {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
            delete this;
    }
    virtual void remember() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void addRef() { remember(); }
    int getNbReference() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_refCount{1};
};

} // namespace Tovik
