// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/parameter_inbox.h"

#include <cstring>

CParameterInbox::CParameterInbox() {
    for (auto& v : m_values)
        v.store(0, std::memory_order_relaxed);
    for (auto& t : m_stamps)
        t.store(0, std::memory_order_relaxed);
    for (auto& d : m_dirty)
        d.store(0, std::memory_order_relaxed);
}

uint64_t CParameterInbox::pack(float value, float setValue) {
    uint32_t a, b;
    std::memcpy(&a, &value, 4);
    std::memcpy(&b, &setValue, 4);
    return (static_cast<uint64_t>(b) << 32) | a;
}

void CParameterInbox::unpack(uint64_t word, float& value, float& setValue) {
    const uint32_t a = static_cast<uint32_t>(word), b = static_cast<uint32_t>(word >> 32);
    std::memcpy(&value, &a, 4);
    std::memcpy(&setValue, &b, 4);
}

void CParameterInbox::post(int id, float value, float setValue) {
    if (id < 0 || id >= kIds)
        return;
    // The value first, then the mark (release), so the audio thread never takes a mark without
    // the value it stands for.
    m_stamps[id].store(m_nextStamp.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    m_values[id].store(pack(value, setValue), std::memory_order_relaxed);
    m_dirty[id / 64].fetch_or(uint64_t(1) << (id % 64), std::memory_order_release);
    m_posted.store(true, std::memory_order_release);
}

int CParameterInbox::collect(Pending* pending) {
    // A post that raises the flag after this finds its mark taken up by the next collect.
    m_posted.exchange(false, std::memory_order_acquire);
    int count = 0;
    for (int w = 0; w < kWords; ++w) {
        if (m_dirty[w].load(std::memory_order_relaxed) == 0)
            continue;
        uint64_t bits = m_dirty[w].exchange(0, std::memory_order_acquire);
        while (bits != 0) {
            const int id = w * 64 + __builtin_ctzll(bits);
            bits &= bits - 1;
            Pending p;
            p.id = id;
            p.stamp = m_stamps[id].load(std::memory_order_relaxed);
            unpack(m_values[id].load(std::memory_order_relaxed), p.value, p.setValue);
            // Insertion by stamp: few changes arrive per block. The difference keeps the order
            // right across a wrap of the stamp counter.
            int i = count++;
            while (i > 0 && static_cast<int32_t>(pending[i - 1].stamp - p.stamp) > 0) {
                pending[i] = pending[i - 1];
                --i;
            }
            pending[i] = p;
        }
    }
    return count;
}
