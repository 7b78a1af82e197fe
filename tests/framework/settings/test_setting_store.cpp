// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/setting_store.h"

#include "framework/settings/scramble_table.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte images of stored settings are built by hand and compared with what CSettingStore writes and
// accepts. put32 lays integers down low byte first, entryBytes builds entries from them, and
// blobBytes puts a 52-byte header before a payload that scrambled or zlibbed may have encoded
// first. read and serialized carry blobs into and out of a store as byte vectors. Because the
// images don't come from the store's own writer, a mistake shared by its writer and reader would
// still show.
void put32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
}

// One entry as it lies in a decoded payload, built field by field.
Bytes entryBytes(const char* tag, const std::string& name, const Bytes& value,
                 std::optional<std::int32_t> entrySize = {}, std::optional<std::int32_t> valueSize = {}) {
    Bytes out(tag, tag + 4);
    put32(out, 0);
    // Tag and four integers take 20 bytes and the name field 64, so the value starts at 84 and a
    // four-byte value gives an entry size of 88. The overrides change the number written but not
    // the bytes that follow, which lets a test build an entry that lies about its size.
    put32(out, entrySize.value_or(static_cast<std::int32_t>(84 + value.size())));
    put32(out, 64);
    put32(out, valueSize.value_or(static_cast<std::int32_t>(value.size())));
    Bytes field(64, 0);
    // Copying at most 63 characters leaves the last byte of the field zero, so the name stays
    // terminated.
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 63));
    out.insert(out.end(), field.begin(), field.end());
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes intValue(std::int32_t value) {
    Bytes out;
    put32(out, value);
    return out;
}

// A blob around an already encoded payload; the sizes default to the payload's.
Bytes blobBytes(const Bytes& stored, std::int32_t mode, std::uint32_t count, std::optional<std::int32_t> rawSize = {},
                std::optional<std::int32_t> storedSize = {}) {
    // The 17 characters of the identifier sit in a zeroed 32-byte field. Five integers bring the
    // header to 52 bytes: total size at 32, stored size at 36, raw size at 40, mode at 44 and
    // count at 48.
    Bytes out(32, 0);
    std::memcpy(out.data(), "ID_STORED_SETTING", 17);
    put32(out, static_cast<std::int32_t>(52 + stored.size()));
    put32(out, storedSize.value_or(static_cast<std::int32_t>(stored.size())));
    put32(out, rawSize.value_or(static_cast<std::int32_t>(stored.size())));
    put32(out, mode);
    put32(out, static_cast<std::int32_t>(count));
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

Bytes scrambled(Bytes payload) {
    scrambleSettingsPayload(payload.data(), payload.size());
    return payload;
}

Bytes zlibbed(const Bytes& payload) {
    // compressBound gives the worst-case buffer size; compress2 then overwrites size with the
    // bytes really produced. Without the resize the stored size would count bytes that aren't part
    // of the stream.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

Bytes serialized(CSettingStore& store) {
    const void* data = nullptr;
    std::int32_t size = 0;
    store.serialize(&data, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes();
}

SettingsFault read(CSettingStore& store, const Bytes& blob) {
    return store.deserialize(blob.data(), static_cast<std::int32_t>(blob.size()));
}

TEST(SettingStore, EmptyStoreSerialisesToNothingAndAnEmptyBlobReadsEmpty) {
    CSettingStore store;
    // Both outputs start with values that would fail the checks, which proves that serialize
    // writes them even with nothing to store.
    const void* data = &store;
    std::int32_t size = 99;
    store.serialize(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);

    // The entry put in first shows that a blob with count 0 and no payload empties the store
    // instead of leaving it alone.
    store.setInt("x", 1);
    read(store, blobBytes({}, 5, 0));
    EXPECT_EQ(store.getCount(), 0);
}

TEST(SettingStore, WritesHeaderAndScrambledEntriesByteForByte) {
    CSettingStore store;
    store.setInt("gain", 7);
    store.setString("t", "ab");
    const Bytes blob = serialized(store);

    Bytes payload = entryBytes("CSET", "gain", intValue(7));
    const Bytes second = entryBytes("CSET", "t", {'a', 'b', 0});
    payload.insert(payload.end(), second.begin(), second.end());
    // 84 + 4 bytes for the integer and 84 + 3 for "ab" with its terminator: entries follow one
    // another without padding.
    ASSERT_EQ(payload.size(), 88u + 87u);
    EXPECT_EQ(blob, blobBytes(scrambled(payload), 5, 2));
    // The header itself is never scrambled.
    EXPECT_EQ(std::memcmp(blob.data(), "ID_STORED_SETTING\0", 18), 0);
}

TEST(SettingStore, ReadsTheSamePayloadInEveryMode) {
    Bytes payload = entryBytes("CSET", "a", intValue(-3));
    const Bytes text = entryBytes("CGRP", "b", {'h', 'i', 0});
    payload.insert(payload.end(), text.begin(), text.end());
    struct Case {
        const char* what;
        Bytes blob;
    };
    // The zlib case passes the raw size, 175, separately because its stored size is that of the
    // compressed stream; in the other cases the two are equal.
    const Case cases[] = {
        {"plain", blobBytes(payload, 0, 2)},
        {"zlib", blobBytes(zlibbed(payload), 1, 2, static_cast<std::int32_t>(payload.size()))},
        {"scrambled", blobBytes(scrambled(payload), 5, 2)},
        {"unknown mode is plain", blobBytes(payload, 7, 2)},
    };
    for (const Case& c : cases) {
        CSettingStore store;
        read(store, c.blob);
        ASSERT_EQ(store.getCount(), 2) << c.what;
        EXPECT_EQ(store.getInt("a"), -3) << c.what;
        EXPECT_STREQ(store.getString("b"), "hi") << c.what;
        EXPECT_EQ(std::memcmp(store.getEntry(1)->tag, "CGRP", 4), 0) << c.what;
    }
}

TEST(SettingStore, SettingANameAgainShadowsTheOlderEntry) {
    CSettingStore store;
    store.setInt("n", 1);
    store.setInt("n", 2);
    EXPECT_EQ(store.getInt("n"), 2);
    CSettingStore copy;
    read(copy, serialized(store));
    EXPECT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy.getInt("n"), 2);

    // The copy holds 1 and then 2 here. After the replacement entry 0 holds 2 and a lookup finds
    // 3, so the oldest entry of that name is the one that went.
    copy.replaceInt("n", 3);
    ASSERT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy.getInt("n"), 3);
    std::int32_t first = 0;
    std::memcpy(&first, copy.getEntry(0)->value(), 4);
    EXPECT_EQ(first, 2);
}

TEST(SettingStore, NamesAreCutTo63Characters) {
    CSettingStore store;
    const std::string longName(70, 'k');
    store.setInt(longName.c_str(), 5);
    EXPECT_EQ(std::strlen(store.getEntry(0)->name), 63u);
    // The lookup name is cut like the stored one: 63 k's plus "other" shrink to the same 63
    // characters and match, whereas 62 k's are another name and give 0.
    EXPECT_EQ(store.getInt(std::string(63, 'k').append("other").c_str()), 5);
    EXPECT_EQ(store.getInt(std::string(62, 'k').c_str()), 0);
}

TEST(SettingStore, EmptyValuesAndMissingNames) {
    CSettingStore store;
    // An entry with a zero-size value exists but has no value: getBlob gives a non-null pointer
    // with size 0, while a missing name gives null. An empty string does count as a value, as its
    // stored terminator makes the size 1.
    store.setBlob("empty", "x", 0);
    store.setString("text", "");
    EXPECT_FALSE(store.hasValue("empty"));
    const void* data = nullptr;
    std::int32_t size = -1;
    store.getBlob("empty", &data, &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(store.hasValue("text"));
    EXPECT_EQ(store.getEntry(1)->valueSize, 1);

    store.getBlob("missing", &data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(store.getString("missing"), nullptr);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getEntry(2), nullptr);
    EXPECT_EQ(store.getEntry(-1), nullptr);

    auto* zeroed = static_cast<std::uint8_t*>(store.allocBlob("alloc", 3));
    EXPECT_EQ(zeroed[0] | zeroed[1] | zeroed[2], 0);
}

TEST(SettingStore, RoundTripKeepsOrderNamesTagsSizesAndValues) {
    CSettingStore store;
    store.setInt("i", 123456);
    store.setFloat("f", 0.25f);
    store.setString("s", "text value");
    const std::uint8_t raw[] = {9, 8, 7, 6, 5};
    store.setBlob("b", raw, sizeof(raw));
    CSettingStore copy;
    read(copy, serialized(store));
    ASSERT_EQ(copy.getCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const SettingEntry* a = store.getEntry(i);
        const SettingEntry* b = copy.getEntry(i);
        // Asserted first because the memcmp below reads that many bytes from both entries.
        ASSERT_EQ(a->entrySize, b->entrySize);
        EXPECT_EQ(std::memcmp(a, b, static_cast<std::size_t>(a->entrySize)), 0) << "entry " << i;
    }
    EXPECT_EQ(copy.getFloat("f"), 0.25f);
    // getInt returns the stored bits without converting: 0.25f has exponent field 125, and 125 <<
    // 23 is 0x3E800000.
    EXPECT_EQ(copy.getInt("f"), 0x3E800000);
}

TEST(SettingStore, ReadingLeavesTheCallersBytesAlone) {
    CSettingStore store;
    store.setInt("a", 1);
    const Bytes blob = serialized(store);
    const Bytes before = blob;
    CSettingStore copy;
    read(copy, blob);
    EXPECT_EQ(blob, before);
}

TEST(SettingStore, RefusesWholeEveryBlobWhoseSizesOrCountDisagreeWithTheBytes) {
    const Bytes good = entryBytes("CSET", "good", intValue(1));
    // The sound entry comes first, so a reader that stored entries as it went would leave "good"
    // behind when it met the bad one.
    auto withBad = [&](const Bytes& bad) {
        Bytes payload = good;
        payload.insert(payload.end(), bad.begin(), bad.end());
        return payload;
    };
    const Bytes two = withBad(entryBytes("CSET", "next", intValue(2)));
    Bytes truncatedZlib = zlibbed(good);
    truncatedZlib.resize(truncatedZlib.size() / 2);
    struct Case {
        const char* what;
        Bytes blob;
        SettingsFault fault;
    };
    // The good entry is 88 bytes long. A value size of 9 needs 84 + 9 = 93 and so overruns an
    // entry of 88. The same 30 stray bytes give two faults: with count 2 they are taken for a
    // broken entry, with count 1 they lie past the last counted one. The count 0x80000002 has to
    // be treated as unsigned, since as a signed number it would be negative and look like too few.
    const Case cases[] = {
        {"fewer bytes than a header", Bytes(51, 0), SettingsFault::kCutShort},
        {"stored size beyond the bytes", blobBytes(good, 0, 1, 88, 500), SettingsFault::kSizesDisagree},
        {"negative stored size", blobBytes(good, 0, 1, 88, -4), SettingsFault::kSizesDisagree},
        {"raw size beyond the stored bytes", blobBytes(good, 0, 1, 200), SettingsFault::kSizesDisagree},
        {"zlib inflating short of the raw size", blobBytes(zlibbed(good), 1, 1, 200), SettingsFault::kStreamBroken},
        {"zlib stream cut off", blobBytes(truncatedZlib, 1, 1, 88), SettingsFault::kStreamBroken},
        {"zlib raw size no stream can reach", blobBytes(zlibbed(good), 1, 1, 0x7FFFFFF0),
         SettingsFault::kSizesDisagree},
        {"entry size below its header", blobBytes(withBad(entryBytes("CSET", "x", {}, 40)), 0, 2),
         SettingsFault::kEntryBroken},
        {"entry size past the payload", blobBytes(withBad(entryBytes("CSET", "x", intValue(2), 500)), 0, 2),
         SettingsFault::kEntryBroken},
        {"value size past the entry", blobBytes(withBad(entryBytes("CSET", "x", intValue(2), {}, 9)), 0, 2),
         SettingsFault::kEntryBroken},
        {"negative value size", blobBytes(withBad(entryBytes("CSET", "x", intValue(2), {}, -2)), 0, 2),
         SettingsFault::kEntryBroken},
        {"trailing bytes shorter than a header", blobBytes(withBad(Bytes(30, 0xEE)), 0, 2),
         SettingsFault::kEntryBroken},
        {"trailing bytes past the count", blobBytes(withBad(Bytes(30, 0xEE)), 0, 1), SettingsFault::kEntriesPastCount},
        {"count beyond the entries", blobBytes(two, 0, 9), SettingsFault::kCountPastEntries},
        {"count one past the entries, scrambled", blobBytes(scrambled(two), 5, 3), SettingsFault::kCountPastEntries},
        {"count below the entries", blobBytes(two, 0, 1), SettingsFault::kEntriesPastCount},
        {"count of 0 before entries", blobBytes(two, 0, 0), SettingsFault::kEntriesPastCount},
        {"count above 2^31", blobBytes(two, 0, 0x80000002u), SettingsFault::kCountPastEntries},
    };
    for (const Case& c : cases) {
        // What the store held before is all it holds after.
        CSettingStore store;
        store.setInt("kept", 5);
        EXPECT_EQ(read(store, c.blob), c.fault) << c.what;
        ASSERT_EQ(store.getCount(), 1) << c.what;
        EXPECT_EQ(store.getInt("kept"), 5) << c.what;
        EXPECT_STRNE(settingsFaultText(c.fault), settingsFaultText(SettingsFault::kNone)) << c.what;
    }
    // The same entries with their true count are read.
    CSettingStore store;
    EXPECT_EQ(read(store, blobBytes(two, 0, 2)), SettingsFault::kNone);
    EXPECT_EQ(store.getCount(), 2);
}

TEST(SettingStore, ShortValuesNeverReadBeyondThemselves) {
    // Two bytes are too few for an integer or a float, so both getters give 0. As a string,
    // "short" must stop after its two bytes although another entry follows it in the payload, and
    // "unterminated" must come back terminated although its three bytes hold no zero.
    Bytes payload = entryBytes("CSET", "short", {0x11, 0x22});
    const Bytes text = entryBytes("CSET", "unterminated", {'a', 'b', 'c'});
    payload.insert(payload.end(), text.begin(), text.end());
    CSettingStore store;
    read(store, blobBytes(payload, 0, 2));
    ASSERT_EQ(store.getCount(), 2);
    EXPECT_EQ(store.getInt("short"), 0);
    EXPECT_EQ(store.getFloat("short"), 0.0f);
    EXPECT_STREQ(store.getString("unterminated"), "abc");
    EXPECT_STREQ(store.getString("short"), "\x11\x22");
}

TEST(SettingStore, ANameFieldWithoutTerminatorIsCutWhenRead) {
    Bytes payload = entryBytes("CSET", "", intValue(4));
    // The name field starts at offset 20. It is overwritten here because entryBytes keeps its last
    // byte zero; reading must cut the 64 characters to 63 so that the name ends inside its field.
    std::memset(payload.data() + 20, 'z', 64);
    CSettingStore store;
    read(store, blobBytes(payload, 0, 1));
    ASSERT_EQ(store.getCount(), 1);
    EXPECT_EQ(std::strlen(store.getEntry(0)->name), 63u);
    EXPECT_EQ(store.getInt(std::string(63, 'z').c_str()), 4);
}

} // namespace
