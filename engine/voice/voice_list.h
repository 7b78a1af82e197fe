// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler's list of sounding voices by note: pairs of key and voice in insertion
// order, and one result array that the look-ups fill. Fixed capacity, so it never allocates.
#pragma once

#include <cstdint>

class CSampleVoice;

// audio thread: every operation.
class VoiceList {
public:
    static constexpr int kMaxResults = 128;
    static constexpr int kMaxPairs = 512;

    // False when the list is full (the pair is not added).
    bool add(int32_t key, CSampleVoice* voice);
    void remove(CSampleVoice* voice);
    void setKey(CSampleVoice* voice, int32_t key);
    // Copies the voices with that key into the result array, at most kMaxResults of them.
    void findByKey(int32_t key, CSampleVoice*** results, int* count);
    // As findByKey, and erases the pairs it copied; pairs past the result array stay listed.
    void takeByKey(int32_t key, CSampleVoice*** results, int* count);
    // Copies every voice (at most kMaxResults) into the result array.
    CSampleVoice** getAll(int* count = nullptr);
    void clear() { m_size = 0; }
    int size() const { return m_size; }

private:
    struct Pair {
        int32_t key;
        CSampleVoice* voice;
    };
    int collect(int32_t key, bool erase);

    Pair m_pairs[kMaxPairs];
    int m_size = 0;
    CSampleVoice* m_results[kMaxResults] = {};
};
