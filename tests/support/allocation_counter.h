// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the global allocations made while a scope is open, so the render-path tests can show
// that processing allocates nothing; and refuses, while its scope is open, the allocations that
// may fail without throwing, so a test can show what happens when memory runs out.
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

// While one is open, every allocation made with std::nothrow fails, as it would with memory used
// up; the throwing forms go on as before.
class CNothrowAllocationRefusal {
public:
    CNothrowAllocationRefusal();
    ~CNothrowAllocationRefusal();
    CNothrowAllocationRefusal(const CNothrowAllocationRefusal&) = delete;
    CNothrowAllocationRefusal& operator=(const CNothrowAllocationRefusal&) = delete;
};

} // namespace testing_support
