// SPDX-License-Identifier: GPL-3.0-or-later
// The modulated values a pad's idle voices have yet to take. The matrix moves its targets every
// block; only the voices that sound take a move at once, the idle ones are marked here and take
// the latest value of each marked id, oldest change first, before anything of them runs again.
// Owned by value by the voice handler; audio thread or audio lock held.
#pragma once

#include "engine/voice/voice_parameter_ids.h"

#include <cstdint>

class CSampleVoice;

class CIdleVoiceValues {
public:
    static constexpr int kIds = kVoiceParameterIdCapacity;
    static constexpr int kVoices = 32;

    // Marks id's latest value for the voices in the mask (bit i: pool voice i). Ids outside
    // 0..kIds-1 are ignored.
    void hold(int id, float value, float setValue, uint32_t voices);
    // Hands voice the values marked for it, by setParameter in the order they were held.
    void deliver(int index, CSampleVoice& voice);
    bool empty() const { return m_count == 0; }
    void clear();

private:
    struct Entry {
        uint32_t voices = 0;
        uint32_t stamp = 0;
        float value = 0.0f, setValue = 0.0f;
    };
    Entry m_entries[kIds];
    // The ids marked for any voice, in no order.
    int m_ids[kIds] = {};
    int m_count = 0;
    uint32_t m_nextStamp = 0;
};
