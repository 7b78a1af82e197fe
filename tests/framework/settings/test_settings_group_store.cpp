// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/settings_group_store.h"

#include "framework/settings/scramble_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Trees of CSettingsGroupStore are written to bytes, read back and compared, next to blobs
// assembled by hand. A group's blob is itself a setting store's blob: the first entry holds the
// group's own values as a nested blob, and the later ones hold sub-groups' blobs under their
// names. groupBlob builds that nesting from plain stores, innermost level first, with values from
// valuesBlob, and withCount falsifies a header. Reading merges into the target tree, but a blob
// damaged at one level must leave the whole tree untouched.
Bytes serialized(CSettingsGroupStore& group) {
    const void* data = nullptr;
    std::int32_t size = 0;
    group.serialize(&data, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes();
}

SettingsFault read(CSettingsGroupStore& group, const Bytes& blob) {
    return group.deserialize(blob.data(), static_cast<std::int32_t>(blob.size()));
}

Bytes serialized(CSettingStore& store) {
    const void* data = nullptr;
    std::int32_t size = 0;
    store.serialize(&data, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes();
}

// A blob with the entry count of its header (never scrambled) replaced.
Bytes withCount(Bytes blob, std::uint32_t count) {
    // The count sits at offset 48, after the 32-byte identifier field and four integers, low byte
    // first. The payload isn't touched, so it still decodes.
    for (int i = 0; i < 4; ++i) {
        blob[48 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    }
    return blob;
}

// A group blob built entry by entry: the own values' blob, then each sub-group's blob by name.
Bytes groupBlob(const Bytes& own, const std::vector<std::pair<std::string, Bytes>>& groups) {
    CSettingStore outer("CGRP");
    // The own values must go in first, since the reader takes the first entry for them whatever
    // its name. An empty vector gives an entry with a zero-size value.
    outer.setBlob(CSettingsGroupStore::kOwnValuesName, own.data(), static_cast<std::int32_t>(own.size()));
    for (const auto& [name, blob] : groups) {
        outer.setBlob(name.c_str(), blob.data(), static_cast<std::int32_t>(blob.size()));
    }
    return serialized(outer);
}

Bytes valuesBlob(std::int32_t value) {
    CSettingStore values("CGRP");
    // Two entries, so that a count cut to 1 leaves one beyond it.
    values.setInt("v", value);
    values.setInt("w", value + 1);
    return serialized(values);
}

TEST(SettingsGroupStore, AnEmptyGroupIsOneEmptyOwnValuesEntry) {
    CSettingsGroupStore group;
    Bytes blob = serialized(group);
    // 52 bytes of header plus one 84-byte entry without a value, because empty own values
    // serialise to nothing.
    ASSERT_EQ(blob.size(), 136u);
    // Scrambling a second time restores the plain bytes, so the same function decodes the payload
    // for the comparison.
    scrambleSettingsPayload(blob.data() + 52, 84);

    Bytes expected(136, 0);
    std::memcpy(expected.data(), "ID_STORED_SETTING", 17);
    // Five integers, low byte first: total 136, stored 84, raw 84, mode 5, count 1.
    const std::uint8_t header[] = {136, 0, 0, 0, 84, 0, 0, 0, 84, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(expected.data() + 32, header, sizeof(header));
    const std::uint8_t entry[] = {'C', 'G', 'R', 'P', 0, 0, 0, 0, 84, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(expected.data() + 52, entry, sizeof(entry));
    // The name lies 20 bytes into the entry, at 52 + 20 = 72; its 23 characters leave the rest of
    // the field zero.
    std::memcpy(expected.data() + 72, "__THIS_GROUP_SETTINGS__", 23);
    EXPECT_EQ(blob, expected);
}

TEST(SettingsGroupStore, TreeRoundTripKeepsValuesAndGroupOrderAtEveryLevel) {
    CSettingsGroupStore root;
    root.setInt("version", 158);
    // Pad1 is made before Pad0, so sorting the names on the way would fail the order checks.
    // Editor stays empty to show that a group without values survives the trip too.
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
    // The blob doesn't name A, which keeps 10. It does name B, so B's v goes from 20 to 2, but B's
    // sub-group Deep, which the blob doesn't mention, stays.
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
    // The entry isn't called kOwnValuesName, yet its content must land in the group's values and
    // not become a sub-group called "renamed".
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
    // Names are cut the same way for lookup and creation, so the 70-character name finds the group
    // and asking for it again makes no twin.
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
    // Set before the sub-group is made, because a new group takes the flag over from its parent.
    group.setCompressFlag(1);
    EXPECT_EQ(group.getOrCreateGroup("a")->getCompressFlag(), 1);
}

TEST(SettingsGroupStore, BlobsYieldingNoEntriesLeaveTheGroupAlone) {
    CSettingsGroupStore group;
    group.setInt("own", 1);
    group.getOrCreateGroup("Sub")->setInt("v", 2);
    // One byte less than the 52-byte header.
    const Bytes shortBlob(51, 0);
    read(group, shortBlob);
    EXPECT_EQ(group.getInt("own"), 1);
    EXPECT_EQ(group.findGroup("Sub")->getInt("v"), 2);
}

TEST(SettingsGroupStore, ABlobDamagedAtAnyLevelIsRefusedAndLeavesTheTreeAsItWas) {
    // The leaf has 1 entry (its own values), pad has 3 (own values, FX and Mod) and whole has 4.
    // The counts used in the cases below are wrong against these.
    const Bytes leaf = groupBlob(valuesBlob(3), {});
    const Bytes pad = groupBlob(valuesBlob(2), {{"FX", leaf}, {"Mod", leaf}});
    const Bytes whole = groupBlob(valuesBlob(1), {{"Pad0", pad}, {"Pad1", pad}, {"Editor", leaf}});
    struct Case {
        const char* what;
        Bytes blob;
        SettingsFault fault;
    };
    // Where Pad1 is damaged, a sound Pad0 comes before it, so applying groups as they are read
    // would already have changed the tree. Cutting the own values' count to 1 leaves "w" over, and
    // 40 bytes of a sub-group's blob are fewer than a header.
    const Case cases[] = {
        {"the top count cut to 1 of 4", withCount(whole, 1), SettingsFault::kEntriesPastCount},
        {"the top count cut to 2 of 4", withCount(whole, 2), SettingsFault::kEntriesPastCount},
        {"the top count past its entries", withCount(whole, 5), SettingsFault::kCountPastEntries},
        {"a sub-group's count cut", groupBlob(valuesBlob(1), {{"Pad0", pad}, {"Pad1", withCount(pad, 2)}}),
         SettingsFault::kEntriesPastCount},
        {"a count two levels down past its entries",
         groupBlob(valuesBlob(1), {{"Pad0", groupBlob(valuesBlob(2), {{"FX", withCount(leaf, 2)}})}}),
         SettingsFault::kCountPastEntries},
        {"the own values' count cut", groupBlob(withCount(valuesBlob(1), 1), {{"Pad0", pad}}),
         SettingsFault::kEntriesPastCount},
        {"a sub-group's blob cut short", groupBlob(valuesBlob(1), {{"Pad0", Bytes(pad.begin(), pad.begin() + 40)}}),
         SettingsFault::kCutShort},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore tree;
        tree.setInt("own", 9);
        tree.getOrCreateGroup("Pad1")->setInt("v", 20);
        // The serialised bytes cover values, names and order at all levels, so comparing them
        // reveals a partial merge wherever it happened.
        const Bytes before = serialized(tree);
        EXPECT_EQ(read(tree, c.blob), c.fault) << c.what;
        EXPECT_EQ(serialized(tree), before) << c.what;
    }
    CSettingsGroupStore tree;
    ASSERT_EQ(read(tree, whole), SettingsFault::kNone);
    // valuesBlob(1) stores v = 1 and w = 2. Reading the undamaged blob in full shows that the
    // refusals above come from the damage.
    EXPECT_EQ(tree.getInt("w"), 2);
    ASSERT_EQ(tree.getGroupCount(), 3);
    EXPECT_EQ(tree.findGroup("Pad1")->findGroup("Mod")->getInt("v"), 3);
}

TEST(SettingsGroupStore, FindsEachGroupByNameThroughEveryChangeOfTheList) {
    // A blob naming a group twice fills the one group, in its first place.
    CSettingsGroupStore tree;
    // The second A has empty own values, which leave v at 1 from the first, and it adds Sub. B
    // keeps index 1.
    ASSERT_EQ(read(tree, groupBlob({}, {{"A", groupBlob(valuesBlob(1), {})},
                                        {"B", groupBlob({}, {})},
                                        {"A", groupBlob({}, {{"Sub", groupBlob({}, {})}})}})),
              SettingsFault::kNone);
    ASSERT_EQ(tree.getGroupCount(), 2);
    EXPECT_STREQ(tree.getGroupName(0), "A");
    EXPECT_EQ(tree.findGroup("A"), tree.getGroup(0));
    EXPECT_EQ(tree.findGroup("A")->getInt("v"), 1);
    EXPECT_NE(tree.findGroup("A")->findGroup("Sub"), nullptr);
    EXPECT_EQ(tree.findGroup("B"), tree.getGroup(1));
    EXPECT_EQ(tree.findGroup("C"), nullptr);
    EXPECT_EQ(tree.findGroup(nullptr), nullptr);

    // Groups made for a null name are each new; the name they share finds the first.
    CSettingsGroupStore* first = tree.getOrCreateGroup(nullptr);
    CSettingsGroupStore* second = tree.getOrCreateGroup(nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(tree.findGroup(""), first);

    // Lookups by name must not return groups that are gone, and a new A must start without the old
    // one's values.
    tree.clearGroups();
    EXPECT_EQ(tree.findGroup("A"), nullptr);
    EXPECT_EQ(tree.findGroup(""), nullptr);
    CSettingsGroupStore* again = tree.getOrCreateGroup("A");
    EXPECT_EQ(tree.findGroup("A"), again);
    EXPECT_EQ(again->getCount(), 0);
    EXPECT_EQ(tree.getGroupCount(), 1);
}

TEST(SettingsGroupStore, NestingBeyondTheDepthLimitIsNotTaken) {
    // Eight levels more than the limit. The copy ends up with the first kMaxDepth levels; the
    // surplus is dropped without the whole blob being refused.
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
    // Walks down until a level has no group "n"; the root itself isn't counted.
    for (const CSettingsGroupStore* g = copy.findGroup("n"); g != nullptr; g = g->findGroup("n")) {
        ++depth;
    }
    EXPECT_EQ(depth, CSettingsGroupStore::kMaxDepth);
}

} // namespace
