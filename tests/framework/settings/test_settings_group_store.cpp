// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/settings_group_store.h"

#include "framework/settings/scramble_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes serialized(CSettingsGroupStore& group) {
    const void* data = nullptr;
    std::int32_t size = 0;
    group.serialize(&data, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes();
}

void read(CSettingsGroupStore& group, const Bytes& blob) {
    group.deserialize(blob.data(), static_cast<std::int32_t>(blob.size()));
}

TEST(SettingsGroupStore, AnEmptyGroupIsOneEmptyOwnValuesEntry) {
    CSettingsGroupStore group;
    Bytes blob = serialized(group);
    ASSERT_EQ(blob.size(), 136u);
    scrambleSettingsPayload(blob.data() + 52, 84);

    Bytes expected(136, 0);
    std::memcpy(expected.data(), "ID_STORED_SETTING", 17);
    const std::uint8_t header[] = {136, 0, 0, 0, 84, 0, 0, 0, 84, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(expected.data() + 32, header, sizeof(header));
    const std::uint8_t entry[] = {'C', 'G', 'R', 'P', 0, 0, 0, 0, 84, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(expected.data() + 52, entry, sizeof(entry));
    std::memcpy(expected.data() + 72, "__THIS_GROUP_SETTINGS__", 23);
    EXPECT_EQ(blob, expected);
}

TEST(SettingsGroupStore, TreeRoundTripKeepsValuesAndGroupOrderAtEveryLevel) {
    CSettingsGroupStore root;
    root.setInt("version", 158);
    CSettingsGroupStore* pad1 = root.getOrCreateGroup("Pad1");
    pad1->setString("sample", "kick.wav");
    pad1->getOrCreateGroup("FX")->setFloat("mix", 0.5f);
    root.getOrCreateGroup("Pad0")->setInt("note", 48);
    root.getOrCreateGroup("Editor");

    CSettingsGroupStore copy;
    read(copy, serialized(root));
    EXPECT_EQ(copy.getInt("version"), 158);
    ASSERT_EQ(copy.getGroupCount(), 3);
    EXPECT_STREQ(copy.getGroupName(0), "Pad1");
    EXPECT_STREQ(copy.getGroupName(1), "Pad0");
    EXPECT_STREQ(copy.getGroupName(2), "Editor");
    EXPECT_STREQ(copy.findGroup("Pad1")->getString("sample"), "kick.wav");
    EXPECT_EQ(copy.findGroup("Pad1")->findGroup("FX")->getFloat("mix"), 0.5f);
    EXPECT_EQ(copy.findGroup("Pad0")->getInt("note"), 48);
    EXPECT_EQ(copy.findGroup("Editor")->getCount(), 0);
    EXPECT_EQ(copy.getGroup(3), nullptr);
    // Own values carry the group's tag.
    EXPECT_EQ(std::memcmp(copy.getEntry(0)->tag, "CGRP", 4), 0);
}

TEST(SettingsGroupStore, ReadingMergesIntoTheTree) {
    CSettingsGroupStore source;
    source.getOrCreateGroup("B")->setInt("v", 2);
    const Bytes blob = serialized(source);

    CSettingsGroupStore target;
    target.setInt("own", 1);
    target.getOrCreateGroup("A")->setInt("v", 10);
    CSettingsGroupStore* b = target.getOrCreateGroup("B");
    b->setInt("v", 20);
    b->getOrCreateGroup("Deep")->setInt("kept", 3);
    read(target, blob);

    EXPECT_EQ(target.getInt("own"), 1) << "an empty own-values entry leaves them";
    EXPECT_EQ(target.findGroup("A")->getInt("v"), 10);
    EXPECT_EQ(target.findGroup("B")->getInt("v"), 2);
    EXPECT_EQ(target.findGroup("B")->findGroup("Deep")->getInt("kept"), 3);
    EXPECT_EQ(target.getGroupCount(), 2);
}

TEST(SettingsGroupStore, TheFirstEntryHoldsTheOwnValuesWhateverItsName) {
    CSettingStore own;
    own.setInt("x", 7);
    const void* ownBlob = nullptr;
    std::int32_t ownSize = 0;
    own.serialize(&ownBlob, &ownSize);
    CSettingStore outer("CGRP");
    outer.setBlob("renamed", ownBlob, ownSize);
    const void* blob = nullptr;
    std::int32_t size = 0;
    outer.serialize(&blob, &size);

    CSettingsGroupStore group;
    group.deserialize(blob, size);
    EXPECT_EQ(group.getInt("x"), 7);
    EXPECT_EQ(group.getGroupCount(), 0);
}

TEST(SettingsGroupStore, GroupNamesAreCutTo63Characters) {
    CSettingsGroupStore group;
    const std::string longName(70, 'g');
    CSettingsGroupStore* created = group.getOrCreateGroup(longName.c_str());
    EXPECT_EQ(std::strlen(group.getGroupName(0)), 63u);
    EXPECT_EQ(group.findGroup(longName.c_str()), created);
    EXPECT_EQ(group.findGroup(std::string(63, 'g').c_str()), created);
    EXPECT_EQ(group.getOrCreateGroup(longName.c_str()), created);
}

TEST(SettingsGroupStore, ClearAndClearGroupsEachLeaveTheOtherHalf) {
    CSettingsGroupStore group;
    group.setInt("own", 1);
    group.getOrCreateGroup("Sub");
    group.clear();
    EXPECT_EQ(group.getCount(), 0);
    EXPECT_EQ(group.getGroupCount(), 1);
    group.setInt("own", 2);
    group.clearGroups();
    EXPECT_EQ(group.getInt("own"), 2);
    EXPECT_EQ(group.getGroupCount(), 0);
}

TEST(SettingsGroupStore, SubGroupsInheritTheCompressFlag) {
    CSettingsGroupStore group;
    group.setCompressFlag(1);
    EXPECT_EQ(group.getOrCreateGroup("a")->getCompressFlag(), 1);
}

TEST(SettingsGroupStore, BlobsYieldingNoEntriesLeaveTheGroupAlone) {
    CSettingsGroupStore group;
    group.setInt("own", 1);
    group.getOrCreateGroup("Sub")->setInt("v", 2);
    const Bytes shortBlob(51, 0);
    read(group, shortBlob);
    EXPECT_EQ(group.getInt("own"), 1);
    EXPECT_EQ(group.findGroup("Sub")->getInt("v"), 2);
}

TEST(SettingsGroupStore, NestingBeyondTheDepthLimitIsNotTaken) {
    constexpr int kLevels = CSettingsGroupStore::kMaxDepth + 8;
    CSettingsGroupStore root;
    CSettingsGroupStore* node = &root;
    for (int level = 0; level < kLevels; ++level) {
        node = node->getOrCreateGroup("n");
    }
    node->setInt("leaf", 1);

    CSettingsGroupStore copy;
    read(copy, serialized(root));
    int depth = 0;
    for (const CSettingsGroupStore* g = copy.findGroup("n"); g != nullptr; g = g->findGroup("n")) {
        ++depth;
    }
    EXPECT_EQ(depth, CSettingsGroupStore::kMaxDepth);
}

} // namespace
