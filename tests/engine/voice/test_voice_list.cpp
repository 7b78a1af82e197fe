// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/voice_list.h"

#include <gtest/gtest.h>

namespace {

// Exercises the list with made-up addresses, 16 bytes apart and never null, so no voice has to be
// built; they may be compared but not dereferenced. One test follows order and keys through add,
// rekey, take and remove, the other fills the list to its limits.
CSampleVoice* fake(int i) {
    return reinterpret_cast<CSampleVoice*>(static_cast<uintptr_t>(0x1000 + 16 * i));
}

} // namespace

TEST(VoiceList, FindsTakesAndRekeysInInsertionOrder) {
    VoiceList list;
    list.add(60, fake(1));
    list.add(62, fake(2));
    list.add(60, fake(3));
    CSampleVoice** found = nullptr;
    int count = 0;
    list.findByKey(60, &found, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(found[0], fake(1));
    EXPECT_EQ(found[1], fake(3));
    // Rekeying keeps the voice's place: it comes out between 1 and 3, not at the end.
    list.setKey(fake(2), 60);
    list.takeByKey(60, &found, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(found[1], fake(2));
    EXPECT_EQ(list.size(), 0);
    list.add(1, fake(4));
    list.add(2, fake(4));
    list.add(3, fake(5));
    // Voice 4 is listed under two keys, and one remove drops both pairs.
    list.remove(fake(4));
    CSampleVoice** all = list.getAll(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(all[0], fake(5));
}

TEST(VoiceList, NeverWritesPastItsArrays) {
    VoiceList list;
    for (int i = 0; i < VoiceList::kMaxPairs; ++i)
        ASSERT_TRUE(list.add(60, fake(i)));
    EXPECT_FALSE(list.add(60, fake(9999)));
    CSampleVoice** found = nullptr;
    int count = 0;
    // One key now holds all kMaxPairs entries, more than a result can carry, so the count stops at
    // kMaxResults.
    list.findByKey(60, &found, &count);
    EXPECT_EQ(count, VoiceList::kMaxResults);
    list.getAll(&count);
    EXPECT_EQ(count, VoiceList::kMaxResults);
    // A take copies what fits and leaves the rest listed for the next take.
    list.takeByKey(60, &found, &count);
    EXPECT_EQ(count, VoiceList::kMaxResults);
    EXPECT_EQ(found[0], fake(0));
    EXPECT_EQ(list.size(), VoiceList::kMaxPairs - VoiceList::kMaxResults);
    list.takeByKey(60, &found, &count);
    // The second take starts with the first voice that the first one left behind.
    EXPECT_EQ(found[0], fake(VoiceList::kMaxResults));
}
