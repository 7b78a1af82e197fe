// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the global allocations made while a scope is open, so the render-path tests can show
// that processing allocates nothing.
#pragma once

namespace testing_support {

class CAllocationCounter {
public:
    CAllocationCounter();
    ~CAllocationCounter();
    CAllocationCounter(const CAllocationCounter&) = delete;
    CAllocationCounter& operator=(const CAllocationCounter&) = delete;
    long count() const;

private:
    long m_start;
};

} // namespace testing_support
