// SPDX-License-Identifier: GPL-3.0-or-later
// A setting one thread writes and others read whole, with no order against anything else: what
// the audio thread applies to an arpeggiator or a gate and a view shows. Reads and writes are
// relaxed atomics, plain moves on the machines we build for, so the audio thread pays nothing.
#pragma once

#include <atomic>

namespace Core {

template <typename T> class CSharedValue {
    static_assert(std::atomic<T>::is_always_lock_free, "read by the audio thread");

public:
    CSharedValue(T value = T{}) : m_value(value) {}
    CSharedValue(const CSharedValue& other) : m_value(other.load()) {}
    CSharedValue& operator=(const CSharedValue& other) {
        store(other.load());
        return *this;
    }
    CSharedValue& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};

} // namespace Core
