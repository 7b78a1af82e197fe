// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/data_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::CDataStore;

// Appends the value low byte first, the order used by the size and count fields.
void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Builds one record: a 128-byte name, a 32-bit size and the data, so a record with one data byte
// takes 133 bytes, the figure in the size checks below. The size field is passed separately so
// that a test can state a length that does not match the data.
Bytes record(const std::string& name, const Bytes& data, std::uint32_t sizeField) {
    Bytes out(128, 0);
    // A name of 128 characters fills the field and leaves no terminator.
    std::memcpy(out.data(), name.data(), std::min<std::size_t>(name.size(), 128));
    put32(out, sizeField);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes record(const std::string& name, const Bytes& data) {
    return record(name, data, static_cast<std::uint32_t>(data.size()));
}

// A serialised store; the total size is the true length unless given.
Bytes storeBytes(const char* name, const std::vector<Bytes>& records, std::uint32_t count,
                 std::uint32_t totalSize = 0) {
    Bytes body;
    for (const Bytes& r : records) {
        body.insert(body.end(), r.begin(), r.end());
    }
    // The header is a 64-byte name, the total size and the record count, 72 bytes together. The
    // count is the caller's figure and may differ from the number of records passed.
    Bytes out(64, 0);
    std::memcpy(out.data(), name, std::strlen(name));
    // A totalSize of 0 selects the true length, so this helper cannot write a total of 0 itself.
    put32(out, totalSize != 0 ? totalSize : static_cast<std::uint32_t>(72 + body.size()));
    put32(out, count);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Serialises with a null buffer pointer, which makes the store supply the buffer, and returns a
// copy of the bytes. It also checks that getSerializedSize predicts the same length for the same
// masks.
Bytes serialized(CDataStore& store, std::int32_t include, std::int32_t exclude) {
    void* buffer = nullptr;
    std::uint32_t size = 0;
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_EQ(store.serialize(&buffer, &size, include, exclude), 0);
    EXPECT_EQ(size, store.getSerializedSize(include, exclude));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    return Bytes(bytes, bytes + size);
}

int merge(CDataStore& store, const Bytes& bytes, std::int32_t include = 0, std::int32_t exclude = 0) {
    return store.deserialize(bytes.data(), static_cast<std::uint32_t>(bytes.size()), include, exclude);
}

TEST(DataStore, ANewStoreSerialisesToItsHeaderAlone) {
    CDataStore store;
    // "DSTORE" is the name of a store constructed without one.
    EXPECT_EQ(serialized(store, 0, 0), storeBytes("DSTORE", {}, 0));
    EXPECT_EQ(serialized(store, 0, 0).size(), 72u);
}

TEST(DataStore, SerialisesTheRecordsTheMasksSelect) {
    CDataStore store;
    const std::uint8_t one[] = {1, 2};
    store.getEntry("first", 2, one, 1);
    // Null initial data gives a zeroed block, seen below as {0, 0, 0}.
    store.getEntry("second", 3, nullptr, 2);
    struct Case {
        std::int32_t include;
        std::int32_t exclude;
        std::vector<Bytes> records;
    };
    // An entry needs all the include bits and not just one of them: mask 3 selects neither flags 1
    // nor flags 2. Exclude 2 drops the second entry, and two zero masks select both.
    const Case cases[] = {
        {1, 0, {record("first", {1, 2})}},
        {0, 2, {record("first", {1, 2})}},
        {0, 0, {record("first", {1, 2}), record("second", {0, 0, 0})}},
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serialized(store, c.include, c.exclude),
                  storeBytes("DSTORE", c.records, static_cast<std::uint32_t>(c.records.size())))
            << c.include << "/" << c.exclude;
    }
}

TEST(DataStore, WritesIntoACallersBuffer) {
    CDataStore store;
    store.getEntry("a", 1, "\x07", 1);
    // Filled with 0xFF so that any padding byte serialize failed to write would show in the
    // comparison.
    Bytes buffer(store.getSerializedSize(0, 0), 0xFF);
    // A non-null pointer makes serialize write into this memory, which must hold getSerializedSize
    // bytes for the same masks.
    void* out = buffer.data();
    std::uint32_t size = 0;
    ASSERT_EQ(store.serialize(&out, &size, 0, 0), 0);
    EXPECT_EQ(out, buffer.data());
    EXPECT_EQ(buffer, storeBytes("DSTORE", {record("a", {7})}, 1));
    EXPECT_EQ(store.serialize(&out, nullptr, 0, 0), -1);
}

TEST(DataStore, ReportsEachRejectionAndLeavesTheEntries) {
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    const Bytes good = storeBytes("DSTORE", {record("a", {9})}, 1);
    // The good store is 72 + 133 = 205 bytes. The first case is one byte short of a header, and
    // the third declares 500 bytes instead of 205.
    const Case cases[] = {
        {"71 bytes", Bytes(good.begin(), good.begin() + 71), -1},
        {"another store's name", storeBytes("OTHER", {record("a", {9})}, 1), 2},
        {"total size not the length", storeBytes("DSTORE", {record("a", {9})}, 1, 500), 3},
        {"accepted", good, 0},
    };
    for (const Case& c : cases) {
        CDataStore store;
        auto* a = static_cast<std::uint8_t*>(store.getEntry("a", 1, "\x01", 1));
        EXPECT_EQ(merge(store, c.bytes), c.result) << c.what;
        // The pointer was taken before the merge, so this also shows that an accepted record is
        // written into the existing block in place.
        EXPECT_EQ(*a, c.result == 0 ? 9 : 1) << c.what;
    }
    CDataStore named("Views");
    EXPECT_EQ(merge(named, good), 2);
}

TEST(DataStore, MergesOnlyIntoSelectedEntries) {
    const Bytes bytes = storeBytes("DSTORE", {record("e", {5})}, 1);
    // The entry has flags 2. Include 1 does not match them, so the value stays 1, while include 0
    // sets no condition and lets the record's 5 in.
    for (const std::int32_t include : {1, 0}) {
        CDataStore store;
        auto* e = static_cast<std::uint8_t*>(store.getEntry("e", 1, "\x01", 2));
        ASSERT_EQ(merge(store, bytes, include), 0);
        EXPECT_EQ(*e, include == 1 ? 1 : 5) << "include " << include;
        EXPECT_EQ(store.getFlags("e"), 2) << "existing entries keep their flags";
    }
    CDataStore store;
    // The store has no "e" yet, so the merge creates the entry from the record.
    ASSERT_EQ(merge(store, bytes, 4), 0);
    EXPECT_EQ(store.getFlags("e"), 4) << "a new entry takes the include mask";
    EXPECT_EQ(*static_cast<std::uint8_t*>(store.getEntry("e", 1, nullptr, 0)), 5);
}

TEST(DataStore, GetEntryKeepsAnExistingBlockAndRefusesAGrownOne) {
    CDataStore store;
    auto* block = static_cast<std::uint8_t*>(store.getEntry("v", 4, "\x01\x02\x03\x04", 1));
    // The block address stays the same on later requests, which lets clients hold on to the
    // pointer.
    EXPECT_EQ(store.getEntry("v", 4, "\x09\x09\x09\x09", 0), block);
    EXPECT_EQ(store.getEntry("v", 2, nullptr, 8), block);
    EXPECT_EQ(block[0], 1) << "the initial data of a later request is ignored";
    // The later flags replace the earlier ones; combining 1 and 8 would give 9.
    EXPECT_EQ(store.getFlags("v"), 8);
    // Five bytes do not fit the four-byte block, and moving it would break pointers already handed
    // out, so the request returns null.
    EXPECT_EQ(store.getEntry("v", 5, nullptr, 0), nullptr);
    EXPECT_EQ(store.getFlags("missing"), 0);
}

TEST(DataStore, ARecordLargerThanItsEntryIsNotCopiedIntoIt) {
    CDataStore store;
    auto* small = static_cast<std::uint8_t*>(store.getEntry("small", 2, "\x01\x02", 1));
    auto* next = static_cast<std::uint8_t*>(store.getEntry("next", 1, "\x03", 1));
    // The 64-byte record does not fit the two-byte entry and is skipped as a whole, with no
    // partial copy.
    ASSERT_EQ(merge(store, storeBytes("DSTORE", {record("small", Bytes(64, 0xEE)), record("next", {4})}, 2)), 0);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 2);
    EXPECT_EQ(*next, 4) << "the merge goes on after the skipped record";
    // A smaller record shrinks the entry; the block keeps room for the original size.
    ASSERT_EQ(merge(store, storeBytes("DSTORE", {record("small", {7})}, 1)), 0);
    EXPECT_EQ(small[0], 7);
    // "small" now counts with one data byte, so it adds 128 + 4 + 1 = 133 instead of 134.
    EXPECT_EQ(store.getSerializedSize(0, 0), 72u + 133u + 133u);
    // Two bytes fit again, because the limit is the size the block was created with and not its
    // current, shrunken size.
    ASSERT_EQ(merge(store, storeBytes("DSTORE", {record("small", {8, 9})}, 1)), 0);
    EXPECT_EQ(small[1], 9);
}

TEST(DataStore, RecordsRunningPastTheBytesEndTheMerge) {
    struct Case {
        const char* what;
        Bytes bad;
    };
    // In the second case 0xFFFFFFF0 plus the 132 bytes before the data wraps to 116 in 32 bits, so
    // a bounds check on such a sum would pass. The third case is shorter than those 132 bytes.
    const Case cases[] = {
        {"data size past the end", record("bad", {1, 2}, 1000)},
        {"data size wrapping around", record("bad", {1, 2}, 0xFFFFFFF0u)},
        {"record header cut off", Bytes(100, 'x')},
    };
    for (const Case& c : cases) {
        CDataStore store;
        // The header announces five records although fewer follow, and the merge still returns 0:
        // running out of bytes ends it quietly.
        ASSERT_EQ(merge(store, storeBytes("DSTORE", {record("ok", {1}), c.bad}, 5)), 0) << c.what;
        EXPECT_EQ(store.getSerializedSize(0, 0), 72u + 133u) << c.what << ": only the record before it";
        EXPECT_EQ(*static_cast<std::uint8_t*>(store.getEntry("ok", 1, nullptr, 0)), 1) << c.what;
    }
}

TEST(DataStore, LongNamesAreCutBeforeEveryLookup) {
    CDataStore store;
    const std::string longName(140, 'n');
    void* block = store.getEntry(longName.c_str(), 1, nullptr, 3);
    EXPECT_EQ(store.getEntry(longName.c_str(), 1, nullptr, 0), block);
    // Names are cut to 127 characters, so the 140-character name and this one lead to the same
    // entry.
    EXPECT_EQ(store.getEntry(std::string(127, 'n').c_str(), 1, nullptr, 0), block);
    // The two requests with flags 0 in between left the original 3 in place, so zero does not
    // clear the flags.
    EXPECT_EQ(store.getFlags(longName.c_str()), 3);
    EXPECT_EQ(store.getSerializedSize(0, 0), 72u + 133u) << "one entry, not two";

    // A record whose name fills all 128 bytes without a terminator finds the same entry.
    ASSERT_EQ(merge(store, storeBytes("DSTORE", {record(std::string(128, 'n'), {6})}, 1)), 0);
    // Read through the pointer from the first request, so the record reached that same block and
    // did not create a second entry.
    EXPECT_EQ(*static_cast<std::uint8_t*>(block), 6);
}

TEST(DataStore, ClearingKeepsBlocksThatClientsHold) {
    CDataStore store;
    auto* held = static_cast<std::uint8_t*>(store.getEntry("view", 16, nullptr, 1));
    // Clearing drops the entries but must not release their blocks, or the write through the held
    // pointer below would hit freed memory.
    store.clear();
    EXPECT_EQ(store.getSerializedSize(0, 0), 72u);
    std::memset(held, 0x5A, 16); // the client still writes through its pointer
    auto* fresh = static_cast<std::uint8_t*>(store.getEntry("view", 16, nullptr, 1));
    // The name starts over with a new zeroed block, and the old one is not handed out again, so
    // the client's 0x5A bytes do not appear in it.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh[0], 0);
}

TEST(DataStore, RoundTripRestoresSelectedBlocks) {
    CDataStore source;
    source.getEntry("a", 3, "abc", 1);
    source.getEntry("b", 2, "xy", 1);
    const Bytes bytes = serialized(source, 1, 0);
    CDataStore target;
    // "a" is registered before the merge and "b" is not, so the test covers both filling a held
    // block and creating a new entry.
    auto* a = static_cast<char*>(target.getEntry("a", 3, nullptr, 1));
    ASSERT_EQ(merge(target, bytes, 1), 0);
    EXPECT_EQ(std::string(a, 3), "abc");
    // The request passes null initial data, so "xy" can come only from the merged record.
    EXPECT_EQ(std::string(static_cast<char*>(target.getEntry("b", 2, nullptr, 0)), 2), "xy");
}

} // namespace
