// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed ring with one writer thread and one reader thread, for hand-overs to and from the
// audio thread: neither side allocates, locks or waits, a full ring refuses the new entry and an
// empty one has nothing to give. Owned by value by whoever hands things over through it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace Core {

// Holds Capacity - 1 entries.
template <typename T, std::size_t Capacity> class CSpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    // Writer only; false when the ring is full.
    bool push(const T& value) {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        const std::size_t next = (head + 1) & (Capacity - 1);
        if (next == m_tail.load(std::memory_order_acquire))
            return false;
        m_items[head] = value;
        m_head.store(next, std::memory_order_release);
        return true;
    }
    // Reader only; false when the ring is empty.
    bool pop(T& out) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return false;
        out = m_items[tail];
        m_tail.store((tail + 1) & (Capacity - 1), std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> m_items{};
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
};

} // namespace Core
