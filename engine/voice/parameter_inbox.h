// SPDX-License-Identifier: GPL-3.0-or-later
// Carries parameter changes from any thread to the audio thread without a lock: the latest
// value and set value of every parameter id in one atomic word, a bit per id that marks it
// changed, and a stamp per change so that the audio thread applies them in the order they were
// made. A later change of an id replaces an earlier one that was not taken up yet.
#pragma once

#include "engine/voice/voice_parameter_ids.h"

#include <atomic>
#include <cstdint>

class CParameterInbox {
public:
    static constexpr int kIds = kVoiceParameterIdCapacity;

    CParameterInbox();

    // Any thread. Ids outside 0..kIds-1 are ignored.
    void post(int id, float value, float setValue);
    // audio thread: calls apply(id, value, setValue) for each changed id, oldest change first.
    template <class Apply> void drain(Apply&& apply) {
        // Most slices bring no change: one load, and no scan of the marks.
        if (m_posted.load(std::memory_order_relaxed))
            drainPosted(apply);
    }

private:
    struct Pending {
        uint32_t stamp;
        int id;
        float value, setValue;
    };
    static constexpr int kWords = kIds / 64;
    static_assert(kWords * 64 == kIds, "the change marks fill whole words");
    // Out of line, so that an empty drain is the load alone where it is called.
    template <class Apply> [[gnu::noinline]] void drainPosted(Apply& apply) {
        Pending pending[kIds];
        const int count = collect(pending);
        for (int i = 0; i < count; ++i)
            apply(pending[i].id, pending[i].value, pending[i].setValue);
    }
    static uint64_t pack(float value, float setValue);
    static void unpack(uint64_t word, float& value, float& setValue);
    // Takes the marked changes and sorts them by stamp; returns their count.
    int collect(Pending* pending);

    std::atomic<uint64_t> m_values[kIds];
    std::atomic<uint32_t> m_stamps[kIds];
    std::atomic<uint64_t> m_dirty[kWords];
    std::atomic<uint32_t> m_nextStamp{0};
    // Raised by a post after its mark, lowered by the collect before it scans the marks.
    std::atomic<bool> m_posted{false};
};
