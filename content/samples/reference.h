// SPDX-License-Identifier: GPL-3.0-or-later
// Reference-counted base of the objects several owners share (samples, data streams, voices,
// effects). The creator holds the first reference; the last release deletes the object.
#pragma once

#include <cstdint>

class CReference {
public:
    CReference() = default;
    CReference(const CReference&) = delete;
    CReference& operator=(const CReference&) = delete;
    virtual ~CReference() = default;

    virtual void addRef();
    // Returns 1 when this call deleted the object, else 0.
    virtual int32_t release();

    int32_t getRefCount() const { return refCount; }

protected:
    // Changed only through the framework's locked atomic add.
    int32_t refCount = 1;
};
