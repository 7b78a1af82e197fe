// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/voice_list.h"

bool VoiceList::add(int32_t key, CSampleVoice* voice) {
    if (m_size >= kMaxPairs)
        return false;
    m_pairs[m_size++] = {key, voice};
    return true;
}

// Compacts in place: kept never runs ahead of i, so a surviving pair only moves over slots already
// read and insertion order holds. Every pair of the voice goes: removing A from A, B, A leaves one
// pair.
void VoiceList::remove(CSampleVoice* voice) {
    int kept = 0;
    for (int i = 0; i < m_size; ++i)
        if (m_pairs[i].voice != voice)
            m_pairs[kept++] = m_pairs[i];
    m_size = kept;
}

void VoiceList::setKey(CSampleVoice* voice, int32_t key) {
    for (int i = 0; i < m_size; ++i)
        if (m_pairs[i].voice == voice)
            m_pairs[i].key = key;
}

int VoiceList::collect(int32_t key, bool erase) {
    int found = 0;
    int kept = 0;
    for (int i = 0; i < m_size; ++i) {
        // The cap is part of the test, so a match past the 128th counts as not taken and, when
        // erasing, stays listed for a later call.
        const bool take = m_pairs[i].key == key && found < kMaxResults;
        if (take)
            m_results[found++] = m_pairs[i].voice;
        // Without erase each pair is written back onto itself and m_size does not change.
        if (!take || !erase)
            m_pairs[kept++] = m_pairs[i];
    }
    m_size = kept;
    return found;
}

void VoiceList::findByKey(int32_t key, CSampleVoice*** results, int* count) {
    const int n = collect(key, false);
    if (results)
        *results = m_results;
    if (count)
        *count = n;
}

void VoiceList::takeByKey(int32_t key, CSampleVoice*** results, int* count) {
    const int n = collect(key, true);
    if (results)
        *results = m_results;
    if (count)
        *count = n;
}

CSampleVoice** VoiceList::getAll(int* count) {
    int n = 0;
    for (int i = 0; i < m_size && n < kMaxResults; ++i)
        m_results[n++] = m_pairs[i].voice;
    if (count)
        *count = n;
    // The array is shared by all look-ups, so the next one overwrites these results.
    return m_results;
}
