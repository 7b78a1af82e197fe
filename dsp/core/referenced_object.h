// SPDX-License-Identifier: GPL-3.0-or-later
// A reference-counted base: it starts with one reference and deletes itself when the last one
// is released. The counts change with the framework's atomic add, so any thread may hold one.
#pragma once

#include <cstdint>

namespace DSP {

class CReferencedObject {
public:
    CReferencedObject() = default;
    CReferencedObject(const CReferencedObject&) = delete;
    CReferencedObject& operator=(const CReferencedObject&) = delete;

    virtual void addRef();
    // Returns 1 when this released the last reference (the object is gone), otherwise 0.
    virtual int release();

    int32_t getReferenceCount() const { return m_references; }

    // Holders release rather than delete; the last release deletes through here.
    virtual ~CReferencedObject() = default;

private:
    int32_t m_references = 1;
};

} // namespace DSP
