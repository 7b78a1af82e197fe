// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/chunk_file.h"

#include "framework/settings/payload_swap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the value low byte first. The cast to unsigned makes the shifts work on the plain bit
// pattern: -50 becomes CE FF FF FF.
void put32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
}

// Builds one sub-chunk: 5 tag bytes, 20 name bytes, 3 filler bytes and three 32-bit fields make a
// 40-byte header, followed by the data. The defaults give a valid sub-chunk, and the last three
// parameters let a test put a wrong value in one field.
Bytes subChunk(const std::string& name, const Bytes& data, std::int32_t format = 4096, std::int32_t headerSize = 40,
               std::optional<std::int32_t> dataSize = {}) {
    Bytes out = {'K', 'C', 'n', 'k', 0};
    Bytes field(20, 0);
    // A name of 20 characters or more fills the field and leaves no terminator.
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 20));
    out.insert(out.end(), field.begin(), field.end());
    out.insert(out.end(), {0xAA, 0xBB, 0xCC}); // filler, ignored
    put32(out, headerSize);
    put32(out, format);
    put32(out, dataSize.value_or(static_cast<std::int32_t>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An uncompressed container around a decoded payload, swapped as the writer stores it.
Bytes container(const char* name, Bytes payload, std::int32_t format = 4096, std::int32_t headerSize = 44) {
    // Offsets that the tests patch later: compressed flag at 32, stored size at 36, raw size at
    // 40, payload from 44. The name must fit in the first 20 bytes.
    Bytes out(20, 0);
    std::memcpy(out.data(), name, std::strlen(name));
    put32(out, 0);
    put32(out, headerSize);
    put32(out, format);
    put32(out, 0);
    // Stored and raw size are equal because nothing is compressed.
    put32(out, static_cast<std::int32_t>(payload.size()));
    put32(out, static_cast<std::int32_t>(payload.size()));
    // The payload came in by value, so the swap changes this copy and a caller can wrap the same
    // payload several times.
    swapPayload(payload.data(), payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Returns an empty vector for a missing chunk and for a chunk of size 0 alike. A test that must
// tell them apart has to look at the pointer from getChunk.
Bytes chunkData(const CChunkFile& file, const char* name) {
    const std::uint8_t* data = nullptr;
    const std::int32_t size = file.getChunk(name, &data);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

int read(CChunkFile& file, const Bytes& bytes) {
    return file.read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

Bytes counting(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(i);
    }
    return out;
}

TEST(PayloadSwap, MatchesTheStoredExamplesAndUndoesItself) {
    struct Case {
        std::size_t size;
        Bytes stored;
    };
    // The expected bytes equal those from reversing a four-byte window that moves on two bytes at
    // a time. For ten bytes, 0 1 2 3 becomes 3 2 1 0, then 1 0 4 5 becomes 5 4 0 1, and so on
    // until 0 1 end up last. With nine bytes the window no longer fits at offset 6, so byte 8
    // stays put, and three bytes are too few for any window.
    const Case cases[] = {
        {10, {3, 2, 5, 4, 7, 6, 9, 8, 0, 1}},
        {9, {3, 2, 5, 4, 7, 6, 1, 0, 8}},
        {4, {3, 2, 1, 0}},
        {3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Bytes bytes = counting(c.size);
        swapPayload(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.stored) << c.size << " bytes";
        unswapPayload(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, counting(c.size)) << c.size << " bytes";
    }
}

TEST(ChunkFile, NothingAddedWritesNothing) {
    CChunkFile file;
    const Bytes before = counting(1);
    // Points at real data first, so the null afterwards must have been set by write.
    const std::uint8_t* out = before.data();
    EXPECT_EQ(file.write(&out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ChunkFile, WritesItsHeaderAndReadsBackEveryChunkInOrder) {
    CChunkFile writer;
    writer.setName("LibList");
    writer.setPresetName("My Preset");
    writer.addChunk("first", "\x01\x02\x03", 3);
    writer.addTextChunk("second", "value");
    // This name fills the whole 20-byte field and its chunk has no data, which covers two edge
    // cases at once.
    writer.addChunk(std::string(20, 'n').c_str(), "", 0);
    const std::uint8_t* out = nullptr;
    const std::int32_t size = writer.write(&out);
    ASSERT_GT(size, 44);
    const Bytes bytes(out, out + size);
    EXPECT_EQ(std::memcmp(bytes.data(), "LibList\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    // The 16 bytes from offset 20 are four little-endian fields: 0, header size 44, format 4096
    // (00 10 00 00) and compressed flag 1.
    const std::uint8_t header[] = {0, 0, 0, 0, 44, 0, 0, 0, 0, 0x10, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 20, header, sizeof(header)), 0);
    std::int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + 36, 4);
    // The stored size counts the payload without the 44-byte header.
    EXPECT_EQ(stored + 44, size);

    CChunkFile reader;
    // The reader needs the writer's name, since read rejects a container with a different one.
    reader.setName("LibList");
    ASSERT_EQ(read(reader, bytes), 0);
    EXPECT_EQ(reader.getChunkCount(), 4) << "three chunks and the preset name";
    EXPECT_EQ(chunkData(reader, "first"), (Bytes{1, 2, 3}));
    // A text chunk keeps its terminator, so "value" takes six bytes.
    EXPECT_EQ(chunkData(reader, "second"), (Bytes{'v', 'a', 'l', 'u', 'e', 0}));
    const std::uint8_t* data = nullptr;
    // Size 0 is also what an absent name returns, so the pointer check decides whether the chunk
    // was found.
    EXPECT_EQ(reader.getChunk(std::string(20, 'n').c_str(), &data), 0);
    EXPECT_NE(data, nullptr) << "a 20-character name is found without a terminator";
    EXPECT_STREQ(reader.getPresetName(), "My Preset");
    EXPECT_EQ(reader.getChunk("absent", &data), 0);
    EXPECT_EQ(data, nullptr);
}

TEST(ChunkFile, ReadsAHandBuiltUncompressedContainer) {
    Bytes payload = subChunk("env", {9, 8, 7});
    const Bytes preset = subChunk("PresetName", {'S', 'o', 'f', 't', 0});
    payload.insert(payload.end(), preset.begin(), preset.end());
    CChunkFile file;
    // No setName call is needed here, because a new CChunkFile accepts the name "ppst". The preset
    // name travels as an ordinary sub-chunk called "PresetName".
    ASSERT_EQ(read(file, container("ppst", payload)), 0);
    EXPECT_EQ(chunkData(file, "env"), (Bytes{9, 8, 7}));
    EXPECT_STREQ(file.getPresetName(), "Soft");
}

TEST(ChunkFile, RejectsForeignOrDamagedHeaders) {
    const Bytes payload = subChunk("a", {1});
    Bytes beyond = container("ppst", payload);
    // The payload is 41 bytes, a 40-byte header and one data byte. Patching the low byte turns the
    // stored size from 41 into 200, and further down the raw size from 41 into 2.
    beyond[36] = 200;
    Bytes rawBelowStored = container("ppst", payload);
    Bytes cut = container("ppst", payload);
    // One byte short of the fixed 44-byte header.
    cut.resize(43);
    rawBelowStored[40] = 2;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"another name", container("other", payload)},
        {"43 bytes", cut},
        {"format 4097", container("ppst", payload, 4097)},
        {"header size below 44", container("ppst", payload, 4096, 40)},
        {"header size beyond the bytes", container("ppst", payload, 4096, 1000)},
        {"stored size beyond the bytes", beyond},
        {"uncompressed stored size above the raw size", rawBelowStored},
    };
    for (const Case& c : cases) {
        CChunkFile file;
        // Result 2 stands for a refused container, and no chunk is kept from it.
        EXPECT_EQ(read(file, c.bytes), 2) << c.what;
        EXPECT_EQ(file.getChunkCount(), 0) << c.what;
    }
}

TEST(ChunkFile, TheWalkStopsAtTheFirstBadSubChunk) {
    const Bytes good = subChunk("good", {1, 2});
    struct Case {
        const char* what;
        Bytes bad;
    };
    // Each entry breaks the walk in a different way. The run of 'K' is longer than a sub-chunk
    // header and matches the tag's first letter but not its second.
    const Case cases[] = {
        {"format 4097", subChunk("bad", {3}, 4097)},
        {"data past the payload", subChunk("bad", {3}, 4096, 40, 999)},
        {"negative data size", subChunk("bad", {3}, 4096, 40, -50)},
        {"header size below 40", subChunk("bad", {3}, 4096, 0)},
        {"wrong tag", Bytes(45, 'K')},
        {"trailing bytes", Bytes(12, 0)},
    };
    for (const Case& c : cases) {
        Bytes payload = good;
        payload.insert(payload.end(), c.bad.begin(), c.bad.end());
        // A valid sub-chunk follows the bad one, so a count of 1 proves that the walk stops there
        // and does not skip ahead to the next good tag.
        const Bytes after = subChunk("after", {4});
        payload.insert(payload.end(), after.begin(), after.end());
        CChunkFile file;
        // Unlike a bad container header, a bad sub-chunk does not fail the read: the result is 0
        // and the chunks before it stay available.
        ASSERT_EQ(read(file, container("ppst", payload)), 0) << c.what;
        EXPECT_EQ(file.getChunkCount(), 1) << c.what;
        EXPECT_EQ(chunkData(file, "good"), (Bytes{1, 2})) << c.what;
    }
}

TEST(ChunkFile, APayloadThatDoesNotInflateReadsEmpty) {
    Bytes bytes = container("ppst", Bytes(60, 0x55));
    bytes[32] = 1; // claims to be compressed
    CChunkFile file;
    // A result of 0 therefore does not promise any chunks, and callers have to check for the ones
    // they need.
    EXPECT_EQ(read(file, bytes), 0);
    EXPECT_EQ(file.getChunkCount(), 0);
}

TEST(ChunkFile, IncompressibleDataIsStoredPlainButStillSwapped) {
    // The fixed seed gives the same noise on every run, so whether it compresses does not vary
    // between runs.
    std::mt19937 random(7);
    Bytes noise(40000);
    for (auto& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    CChunkFile writer;
    writer.addChunk("noise", noise.data(), static_cast<std::int32_t>(noise.size()));
    const std::uint8_t* out = nullptr;
    const std::int32_t size = writer.write(&out);
    // Container header, one sub-chunk header and the data, 40084 bytes in all, with nothing saved
    // by compression.
    ASSERT_EQ(size, 44 + 40 + 40000);
    EXPECT_EQ(out[32], 0) << "compressed flag";
    // Without the swap the payload would open with its first sub-chunk's tag.
    EXPECT_NE(std::memcmp(out + 44, "KCnk", 4), 0) << "the payload is swapped";

    const Bytes bytes(out, out + size);
    // Undoing the swap in place would alter the input, so a second copy is kept to compare with
    // after the read.
    const Bytes before = bytes;
    CChunkFile reader;
    ASSERT_EQ(read(reader, bytes), 0);
    EXPECT_EQ(chunkData(reader, "noise"), noise);
    EXPECT_EQ(bytes, before) << "reading leaves the caller's bytes alone";
}

TEST(ChunkFile, APresetNameLongerThan40CharactersIsIgnored) {
    // One character over the limit. With its terminator the chunk holds 42 bytes, and the read
    // still succeeds but the preset name stays empty.
    const std::string longName(41, 'p');
    Bytes text(longName.begin(), longName.end());
    text.push_back(0);
    CChunkFile file;
    ASSERT_EQ(read(file, container("ppst", subChunk("PresetName", text))), 0);
    EXPECT_STREQ(file.getPresetName(), "");
}

} // namespace
