// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/idle_voice_values.h"

#include "engine/voice/sample_voice.h"

void CIdleVoiceValues::hold(int id, float value, float setValue, uint32_t voices) {
    if (id < 0 || id >= kIds || voices == 0)
        return;
    Entry& e = m_entries[id];
    // An id is listed only when its mask was empty, so it appears once at most and m_count cannot
    // exceed kIds.
    if (e.voices == 0)
        m_ids[m_count++] = id;
    e.voices |= voices;
    // A repeated hold moves the id to the end of the order, and the new value also replaces the
    // one still owed to voices marked earlier.
    e.stamp = m_nextStamp++;
    e.value = value;
    e.setValue = setValue;
}

void CIdleVoiceValues::deliver(int index, CSampleVoice& voice) {
    if (m_count == 0 || index < 0 || index >= kVoices)
        return;
    const uint32_t bit = uint32_t(1) << index;
    // The voice's ids by stamp (insertion: few are marked at a time); the difference keeps the
    // order right across a wrap of the counter.
    int owed[kIds];
    int count = 0;
    for (int i = 0; i < m_count;) {
        const int id = m_ids[i];
        Entry& e = m_entries[id];
        if ((e.voices & bit) == 0) {
            ++i;
            continue;
        }
        int j = count++;
        while (j > 0 && static_cast<int32_t>(m_entries[owed[j - 1]].stamp - e.stamp) > 0) {
            owed[j] = owed[j - 1];
            --j;
        }
        owed[j] = id;
        e.voices &= ~bit;
        // The last id fills the gap, so i stays put to examine it next.
        if (e.voices == 0)
            m_ids[i] = m_ids[--m_count];
        else
            ++i;
    }
    for (int i = 0; i < count; ++i) {
        // Dropping an id from the list clears only its mask; value and setValue remain readable
        // here.
        const Entry& e = m_entries[owed[i]];
        voice.setParameter(owed[i], e.value, e.setValue);
    }
}

void CIdleVoiceValues::clear() {
    for (int i = 0; i < m_count; ++i)
        m_entries[m_ids[i]].voices = 0;
    m_count = 0;
}
