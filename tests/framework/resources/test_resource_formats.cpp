// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"
#include "framework/resources/resource_scramble.h"
#include "framework/settings/payload_swap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Shifting writes the low byte first whatever the byte order of the machine. The cast to unsigned
// makes negative values well defined: -4 becomes FC FF FF FF.
void put32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
}

// Overwrites a field in place, so everything behind it keeps its position. The four bytes from at
// on must already exist.
void set32(Bytes& out, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
}

// The buffer has the worst-case size until compress2 writes the real one back; without the final
// resize, the stored size taken from this vector would be too large.
Bytes zlibbed(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

// The two key bytes alternate by position, counted from the start of the block passed in. XOR
// undoes itself, so the same function scrambles and unscrambles. It works on a copy, as the
// argument is taken by value.
Bytes keyed(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] ^= (i % 2 == 0) ? kResourceScrambleKey[0] : kResourceScrambleKey[1];
    }
    return bytes;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A storedSize of 0 marks an entry that is scrambled but not compressed; any other value is the
// length of its zlib stream. The offset counts from the start of the data area, not of the pack.
struct PackEntry {
    std::string name;
    std::int32_t size;
    std::int32_t storedSize;
    std::int32_t offset;
};

// A pack laid out field by field: header, table of contents, data area.
Bytes packBytes(const std::vector<PackEntry>& entries, const Bytes& dataArea, std::int32_t countField = -1) {
    Bytes table;
    for (const PackEntry& e : entries) {
        // The name has a fixed field of 256 zero-padded bytes and must not be longer than that.
        // With the three numbers an entry comes to 268 bytes.
        Bytes name(256, 0);
        std::memcpy(name.data(), e.name.data(), e.name.size());
        table.insert(table.end(), name.begin(), name.end());
        put32(table, e.size);
        put32(table, e.storedSize);
        put32(table, e.offset);
    }
    const Bytes stream = zlibbed(table);
    Bytes out = text("RESOURCE2");
    out.resize(12, 0);
    // The header is 36 bytes long, so the table stream starts at 36 and the data area right after
    // it. The two offset fields hold 16 and 20 plus the stream size, so neither counts from the
    // start of the pack.
    put32(out, 16);
    put32(out, 0);
    put32(out, static_cast<std::int32_t>(20 + stream.size()));
    put32(out, static_cast<std::int32_t>(table.size()));
    put32(out, static_cast<std::int32_t>(stream.size()));
    // A negative countField stands for the true count; anything from 0 up is written as given, so
    // a test can claim more entries than the table has.
    put32(out, countField >= 0 ? countField : static_cast<std::int32_t>(entries.size()));
    out.insert(out.end(), stream.begin(), stream.end());
    out.insert(out.end(), dataArea.begin(), dataArea.end());
    return out;
}

std::string resourceText(CResourcePack& pack, const char* name) {
    // Starting at -1 exposes a call that returns data without setting the size. The "<null>" text
    // keeps a missing resource apart from an empty one.
    std::int32_t size = -1;
    const std::uint8_t* data = pack.getResource(name, &size);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                           : std::string("<null>");
}

TEST(ResourcePack, ReadsScrambledAndCompressedEntries) {
    const Bytes plain = keyed(text("scrambled bytes"));
    const Bytes packed = zlibbed(text("compressed compressed compressed"));
    Bytes data = plain;
    data.insert(data.end(), packed.begin(), packed.end());
    // The first entry is 15 bytes long, so the second begins at offset 15. Its size of 32 is the
    // inflated length, and its stored size the length of the stream.
    const Bytes bytes = packBytes(
        {{"a/plain.txt", 15, 0, 0}, {"b/packed.txt", 32, static_cast<std::int32_t>(packed.size()), 15}}, data);
    CResourcePack pack(bytes.data(), bytes.size());
    ASSERT_EQ(pack.getEntryCount(), 2u);
    EXPECT_EQ(resourceText(pack, "a/plain.txt"), "scrambled bytes");
    EXPECT_EQ(resourceText(pack, "b/packed.txt"), "compressed compressed compressed");
    EXPECT_EQ(resourceText(pack, "a/plain"), "<null>") << "names compare whole";
    // The lookup that failed hands out nothing, so only the two successful ones count.
    EXPECT_EQ(pack.getHandedOutCount(), 2u);
}

TEST(ResourcePack, RoundTripThroughTheWriter) {
    // The 3000 equal bytes shrink well under compression and the five mixed ones do not. The empty
    // file must still give a non-null pointer, with a size of 0.
    const std::vector<ResourceFile> files = {
        {"presets/DefaultSaw.wav", Bytes(3000, 0x11)},
        {"images/noise.png", {1, 200, 3, 77, 5}},
        {"empty", {}},
    };
    const Bytes bytes = CResourcePack::build(files);
    CResourcePack pack(bytes.data(), bytes.size());
    for (const ResourceFile& file : files) {
        std::int32_t size = -1;
        const std::uint8_t* data = pack.getResource(file.name.c_str(), &size);
        ASSERT_NE(data, nullptr) << file.name;
        EXPECT_EQ(Bytes(data, data + size), file.bytes) << file.name;
    }
}

TEST(ResourcePack, GivesEachHandedOutBlockBackOnce) {
    const Bytes bytes = CResourcePack::build({{"x", {1, 2, 3}}});
    CResourcePack pack(bytes.data(), bytes.size());
    std::int32_t size = 0;
    const std::uint8_t* block = pack.getResource("x", &size);
    int other = 0;
    // Only addresses the pack itself handed out are taken back. A foreign pointer, null and a
    // block already returned are all refused with false.
    EXPECT_FALSE(pack.freeResource(&other));
    EXPECT_FALSE(pack.freeResource(nullptr));
    EXPECT_TRUE(pack.freeResource(block));
    EXPECT_FALSE(pack.freeResource(block));
    EXPECT_EQ(pack.getHandedOutCount(), 0u);
}

TEST(ResourcePack, DamagedPacksGiveNothingAndReadNothingOutside) {
    const Bytes data = keyed(text("0123456789"));
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t entries;
        const char* result;
    };
    Bytes badTableOffset = packBytes({{"r", 10, 0, 0}}, data);
    // Byte 12 holds the table offset and byte 20 the data offset.
    set32(badTableOffset, 12, 5000);
    Bytes badStream = packBytes({{"r", 10, 0, 0}}, data);
    // The table stream starts at 36, so this flips its fifth byte, past the two-byte zlib header.
    badStream[40] ^= 0xFF;
    Bytes badDataOffset = packBytes({{"r", 10, 0, 0}}, data);
    set32(badDataOffset, 20, 1 << 30);
    // Damage to a single entry leaves it listed but without data, while damage to the header or
    // the table leaves no entries at all. With offset 5 and size 10 the entry would end at 15 in
    // an area of 10 bytes. The count of 50 is cut down to the one entry the table really holds,
    // and that entry stays readable.
    const Case cases[] = {
        {"entry past the data area", packBytes({{"r", 10, 0, 5}}, data), 1, "<null>"},
        {"entry size past the data area", packBytes({{"r", 400, 0, 0}}, data), 1, "<null>"},
        {"negative offset", packBytes({{"r", 10, 0, -4}}, data), 1, "<null>"},
        {"negative size", packBytes({{"r", -10, 0, 0}}, data), 1, "<null>"},
        {"compressed entry that does not inflate", packBytes({{"r", 10, 10, 0}}, data), 1, "<null>"},
        {"count beyond the table", packBytes({{"r", 10, 0, 0}}, data, 50), 1, "0123456789"},
        {"table offset past the end", badTableOffset, 0, "<null>"},
        {"damaged table stream", badStream, 0, "<null>"},
        {"data offset past the end", badDataOffset, 0, "<null>"},
        {"header only", text("RESOURCE"), 0, "<null>"},
    };
    for (const Case& c : cases) {
        CResourcePack pack(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(pack.getEntryCount(), c.entries) << c.what;
        EXPECT_EQ(resourceText(pack, "r"), c.result) << c.what;
    }
}

// A container laid out field by field around a decoded payload, stored uncompressed.
Bytes containerBytes(const Bytes& payload, std::int32_t format = 4096) {
    Bytes stored = payload;
    // The payload is swapped first and keyed second, so a reader has to remove the key before it
    // swaps back. Both steps work on a copy, and the caller's payload stays decoded.
    swapPayload(stored.data(), stored.size());
    stored = keyed(stored);
    Bytes out = text("resource");
    out.resize(12, 0);
    // The header is 32 bytes: header size at 12, format at 16, compressed flag at 20, stored size
    // at 24, decoded size at 28. The tests that damage a header rely on these positions.
    put32(out, 32);
    put32(out, format);
    put32(out, 0);
    put32(out, static_cast<std::int32_t>(stored.size()));
    put32(out, static_cast<std::int32_t>(payload.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

Bytes rcnk(const std::string& name, const Bytes& data, std::optional<std::int32_t> dataSize = {},
           std::int32_t format = 4096) {
    // The data starts at byte 280: five bytes of tag, a name field of 259, then header size at
    // 264, format at 268, data size at 272 and four bytes of filler.
    Bytes out = {'R', 'c', 'n', 'k', 0};
    Bytes field(259, 0);
    // The cap of 255 leaves at least four zero bytes behind the name, so it is always terminated.
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 255));
    out.insert(out.end(), field.begin(), field.end());
    put32(out, 280);
    put32(out, format);
    // A given dataSize changes only the field and not the bytes appended, which lets a test claim
    // data that is not there.
    put32(out, dataSize.value_or(static_cast<std::int32_t>(data.size())));
    put32(out, 0); // filler up to the data at 280
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string resourceText(const CResourceContainer& container, const char* name) {
    std::int32_t size = -1;
    const std::uint8_t* data = container.getResource(name, &size);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                           : std::string("<null>");
}

TEST(ResourceContainer, ReadsAHandBuiltContainer) {
    Bytes payload = rcnk("fonts/a.ttf", text("font"));
    const Bytes second = rcnk("presets/b", text("preset"));
    payload.insert(payload.end(), second.begin(), second.end());
    // 4 bytes of font and 6 of preset behind two headers of 280 make 570. The second sub-chunk
    // follows directly, with no padding between them.
    ASSERT_EQ(payload.size(), 2 * 280u + 10u);
    const Bytes bytes = containerBytes(payload);
    // Decoding works in place, so this copy shows that the container does it in a buffer of its
    // own and leaves the caller's bytes alone.
    const Bytes before = bytes;
    CResourceContainer container;
    ASSERT_TRUE(container.read(bytes.data(), bytes.size()));
    EXPECT_EQ(container.getResourceCount(), 2u);
    EXPECT_EQ(resourceText(container, "fonts/a.ttf"), "font");
    EXPECT_EQ(resourceText(container, "presets/b"), "preset");
    EXPECT_EQ(resourceText(container, "absent"), "<null>");
    EXPECT_EQ(bytes, before);
}

TEST(ResourceContainer, RoundTripThroughTheWriterWithAndWithoutCompression) {
    // 255 characters is the longest name the sub-chunk helper above also lets through; the long
    // name checks that nothing is cut off on the way.
    const std::vector<ResourceFile> files = {{"one", Bytes(500, 'a')}, {std::string(255, 'n'), {1, 2}}};
    for (const bool compress : {true, false}) {
        const Bytes bytes = CResourceContainer::build(files, compress);
        // Byte 20 is the low byte of the compressed flag, so this confirms that the writer really
        // took the path asked for.
        EXPECT_EQ(bytes[20], compress ? 1 : 0);
        CResourceContainer container;
        ASSERT_TRUE(container.read(bytes.data(), bytes.size())) << compress;
        EXPECT_EQ(resourceText(container, "one"), std::string(500, 'a')) << compress;
        EXPECT_EQ(resourceText(container, std::string(255, 'n').c_str()), "\x01\x02") << compress;
    }
}

TEST(ResourceContainer, RejectsDamagedHeaders) {
    const Bytes payload = rcnk("r", text("x"));
    Bytes beyond = containerBytes(payload);
    set32(beyond, 24, 5000);
    Bytes storedAboveDecoded = containerBytes(payload);
    // The payload is 281 bytes, 280 of header and one of data, so a decoded size of 10 contradicts
    // the stored size.
    set32(storedAboveDecoded, 28, 10);
    Bytes smallHeader = containerBytes(payload);
    set32(smallHeader, 12, 8);
    Bytes badStream = containerBytes(payload);
    // Sets the compressed flag over a payload that was stored plain, so inflating it must fail.
    set32(badStream, 20, 1);
    Bytes cut = containerBytes(payload);
    // The header takes 32 bytes, so this is one byte short of complete.
    cut.resize(31);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"31 bytes", cut},
        {"another name",
         [] {
             Bytes b = text("resourcX");
             // The block is longer than a header, so it is the name and not the length that gets
             // it refused.
             b.resize(48, 0);
             return b;
         }()},
        {"stored size past the end", beyond},
        {"stored size above the decoded size", storedAboveDecoded},
        {"header size inside the header", smallHeader},
        {"format 4097", containerBytes(payload, 4097)},
        {"compressed payload that does not inflate", badStream},
    };
    // A failed read must also leave the container empty, not holding part of what it found.
    for (const Case& c : cases) {
        CResourceContainer container;
        EXPECT_FALSE(container.read(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(container.getResourceCount(), 0u) << c.what;
    }
}

TEST(ResourceContainer, TheWalkEndsAtTheFirstBadSubChunk) {
    struct Case {
        const char* what;
        Bytes payload;
        std::size_t count;
    };
    const Bytes good = rcnk("good", text("g"));
    // Puts an intact sub-chunk in front of the bad one, so a count of 1 shows that the walk kept
    // what it had read before it stopped.
    auto then = [&](const Bytes& bad) {
        Bytes out = good;
        out.insert(out.end(), bad.begin(), bad.end());
        return out;
    };
    // The container around each payload is intact, so read succeeds even when the very first
    // sub-chunk is bad, and only the count tells how far the walk came. The 279 trailing bytes are
    // one short of a sub-chunk header.
    const Case cases[] = {
        {"first data size past the payload", rcnk("r", text("x"), 100), 0},
        {"data size past the payload", then(rcnk("r", text("x"), 100)), 1},
        {"negative data size", then(rcnk("r", text("x"), -100)), 1},
        {"format 4097", then(rcnk("r", text("x"), {}, 4097)), 1},
        {"trailing bytes", then(Bytes(279, 'R')), 1},
    };
    for (const Case& c : cases) {
        CResourceContainer container;
        const Bytes bytes = containerBytes(c.payload);
        ASSERT_TRUE(container.read(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(container.getResourceCount(), c.count) << c.what;
    }
}

} // namespace
