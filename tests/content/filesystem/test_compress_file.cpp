// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/block_codec.h"
#include "content/filesystem/compress_file.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/fuzz/seed_corpus.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using FileSystem::CCompressFile;
using FileSystem::CResult;
using PackBytes::Bytes;

namespace {

// Small enough for a few hundred bytes to span several blocks: 5000 bytes make 19 full blocks and
// one of 136.
constexpr uint32_t kBlock = 256;
// Streams start after some unrelated bytes, as bodies do inside a pack.
constexpr size_t kPrefix = 13;

class CompressFile : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::string packPath = temp.file("pack.bin");

    // Writes prefix + stream and opens the stream as a file of size bytes.
    CResult open(CCompressFile& file, const Bytes& stream, uint32_t size, uint32_t blockSize = kBlock) {
        // The filler makes a wrong start visible, as a read from the beginning of the pack would
        // take 0xEE bytes for a block head. The start is passed counting from 1, so a stream at
        // byte 13 is given as 14.
        Bytes image(kPrefix, 0xEE);
        image.insert(image.end(), stream.begin(), stream.end());
        testing_support::writeBytes(packPath, image);
        return file.initialize(nullptr, nullptr, packPath, blockSize, size, kPrefix + 1);
    }

    // The stream our own writer makes of the bytes.
    Bytes written(const Bytes& source, uint32_t blockSize = kBlock, uint32_t* stored = nullptr) {
        testing_support::writeBytes(temp.file("source"), source);
        std::FILE* in = std::fopen(temp.file("source").c_str(), "rb");
        std::FILE* out = std::fopen(temp.file("stream").c_str(), "wb");
        uint32_t storedBytes = 0;
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(FileSystem::compressBlockStream(in, out, blockSize, storedBytes), CResult::success);
        // Both files are closed before the stream is read back, so that buffered output has
        // reached the disk.
        std::fclose(in);
        std::fclose(out);
        if (stored != nullptr) {
            *stored = storedBytes;
        }
        return testing_support::readBytes(temp.file("stream"));
    }
};

// Raw lengths of the blocks of a stream, read from their heads.
std::vector<uint32_t> blockLengths(const Bytes& stream) {
    std::vector<uint32_t> lengths;
    // A head is two little-endian numbers, the raw length and then the compressed length. Stepping
    // by 8 plus the compressed length leads to the next head without unpacking anything.
    for (size_t at = 0; at + 8 <= stream.size(); at += 8 + PackBytes::getLE32(stream, at + 4)) {
        lengths.push_back(PackBytes::getLE32(stream, at));
    }
    return lengths;
}

TEST_F(CompressFile, WriterRoundTripsEverySizeAroundTheBlockBoundaries) {
    for (const uint32_t size : {0u, 1u, kBlock - 1, kBlock, 2 * kBlock, 2 * kBlock + 7, 5000u}) {
        SCOPED_TRACE(size);
        const Bytes source = PackBytes::pattern(size);
        uint32_t stored = 0;
        const Bytes stream = written(source, kBlock, &stored);
        EXPECT_EQ(stored, stream.size());
        const std::vector<uint32_t> lengths = blockLengths(stream);
        // A block shorter than the block size ends the stream, so an exact multiple gets an empty
        // one at the end: 512 bytes give 256, 256, 0, and 519 give 256, 256, 7. An empty file is a
        // single empty block.
        ASSERT_EQ(lengths.size(), size / kBlock + 1);
        EXPECT_EQ(lengths.back(), size % kBlock);

        CCompressFile file;
        ASSERT_EQ(open(file, stream, size), CResult::success);
        // Room for 16 bytes more than the file holds, so the read asks past the end and must
        // return only what is there.
        Bytes back(size + 16);
        EXPECT_EQ(file.read(static_cast<int32_t>(back.size()), back.data()), static_cast<int32_t>(size));
        back.resize(size);
        EXPECT_EQ(back, source);
        EXPECT_TRUE(file.isEof());
        // Reading at the end gives 0, which keeps it apart from the -1 of a damaged stream.
        EXPECT_EQ(file.read(16, back.data()), 0);
        EXPECT_EQ(file.finalize(), CResult::success);

        // The whole-stream decoder gives the same bytes.
        std::FILE* in = std::fopen(temp.file("stream").c_str(), "rb");
        std::FILE* out = std::fopen(temp.file("copy").c_str(), "wb");
        EXPECT_EQ(FileSystem::uncompressBlockStream(in, out, kBlock, stored), CResult::success);
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(testing_support::readBytes(temp.file("copy")), source);
        // The size with two full blocks and a short one also serves as a fuzzing seed: block size,
        // file size, then the stream.
        if (size == 2 * kBlock + 7) {
            Bytes seed;
            PackBytes::putLE32(seed, kBlock);
            PackBytes::putLE32(seed, size);
            seed.insert(seed.end(), stream.begin(), stream.end());
            writeFuzzSeed("fuzz_compress_file", "three_blocks", seed);
        }
    }
}

TEST_F(CompressFile, ReadsAHandAssembledStreamAcrossABlockBoundary) {
    const Bytes source = PackBytes::pattern(3 * kBlock + 50, 7);
    CCompressFile file;
    ASSERT_EQ(open(file, PackBytes::blockStream(source, kBlock), static_cast<uint32_t>(source.size())),
              CResult::success);
    // Position 252 is four bytes before the second block, so the eight bytes come half from each
    // block and the position ends at 260.
    ASSERT_EQ(file.seek(kBlock - 4, 0), 0);
    uint8_t eight[8];
    ASSERT_EQ(file.read(8, eight), 8);
    EXPECT_EQ(Bytes(eight, eight + 8), Bytes(source.begin() + kBlock - 4, source.begin() + kBlock + 4));
    EXPECT_EQ(file.getPosition(), static_cast<int32_t>(kBlock + 4));
}

TEST_F(CompressFile, RandomReadsMatchTheOriginalBytes) {
    const Bytes source = PackBytes::pattern(20 * kBlock + 123, 3);
    CCompressFile file;
    ASSERT_EQ(open(file, written(source), static_cast<uint32_t>(source.size())), CResult::success);
    // A fixed seed, so that a failing read can be repeated.
    std::mt19937 random(42);
    // The upper bound is included, so some seeks may land exactly at the end, where a read returns
    // 0.
    std::uniform_int_distribution<int32_t> where(0, static_cast<int32_t>(source.size()));
    std::uniform_int_distribution<int32_t> length(0, 3 * kBlock);
    Bytes buffer(3 * kBlock);
    for (int i = 0; i < 500; ++i) {
        const int32_t at = where(random);
        const int32_t want = length(random);
        ASSERT_EQ(file.seek(at, 0), 0);
        // A read is cut off at the end of the file: of 100 bytes wanted at 5200 in this file of
        // 5243, 43 are expected.
        const int32_t expected = std::min<int32_t>(want, static_cast<int32_t>(source.size()) - at);
        ASSERT_EQ(file.read(want, buffer.data()), expected);
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + expected, source.begin() + at)) << at;
    }
}

TEST_F(CompressFile, SeekStaysWithinTheFile) {
    const Bytes source = PackBytes::pattern(100);
    CCompressFile file;
    ASSERT_EQ(open(file, written(source), 100), CResult::success);
    // From the end, the offset counts backwards: 100 - 10 is 90. This is the opposite sign to
    // fseek().
    EXPECT_EQ(file.seek(10, 2), 0);
    EXPECT_EQ(file.getPosition(), 90);
    EXPECT_EQ(file.seek(5, 1), 0);
    EXPECT_EQ(file.getPosition(), 95);
    // 95 + 6 would be 101, one past the end. A refused seek leaves the position where it was, as
    // checked after the three failures.
    EXPECT_EQ(file.seek(6, 1), -1);
    EXPECT_EQ(file.seek(-1, 0), -1);
    EXPECT_EQ(file.seek(-1, 2), -1);
    EXPECT_EQ(file.getPosition(), 95);
    // The end itself is a valid position.
    EXPECT_EQ(file.seek(0, 2), 0);
    EXPECT_TRUE(file.isEof());
}

TEST_F(CompressFile, ReadsALineAtATimeWithinTheBuffer) {
    const std::string text = "first line\nsecond\n";
    const Bytes source(text.begin(), text.end());
    CCompressFile file;
    ASSERT_EQ(open(file, written(source), static_cast<uint32_t>(source.size())), CResult::success);
    // Holds five characters and the closing NUL, so the line is cut after "first". The next call
    // carries on from there and returns the rest with its newline.
    char small[6];
    ASSERT_NE(file.readLine(small, sizeof small), nullptr);
    EXPECT_STREQ(small, "first");
    char line[1100];
    ASSERT_NE(file.readLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, " line\n");
}

// Each case damages a valid three-block stream of 2 * kBlock + 7 bytes; every read must fail
// with -1 (or, where the damage is in the data alone, fail on the damaged block).
struct Damage {
    const char* name;
    // A plain function pointer, enough for lambdas without captures. A case may change the stream,
    // the block size passed to open(), or both.
    void (*apply)(Bytes& stream, uint32_t& blockSize);
};

// Offsets 0 and 4 are the raw and compressed length in the first block's head. Its data starts at
// 8, so overwriting from 10 leaves the first two bytes of the zlib data intact. Cutting the stream
// short damages the last block instead.
const Damage kDamages[] = {
    {"raw length beyond the block size", [](Bytes& s, uint32_t&) { PackBytes::setLE32(s, 0, kBlock + 1); }},
    {"compressed length beyond the buffer",
     [](Bytes& s, uint32_t&) { PackBytes::setLE32(s, 4, kBlock + FileSystem::kCompressedSlack + 1); }},
    {"block size of zero", [](Bytes&, uint32_t& b) { b = 0; }},
    {"block size beyond the limit", [](Bytes&, uint32_t& b) { b = FileSystem::kMaxBlockSize + 1; }},
    {"stream cut short", [](Bytes& s, uint32_t&) { s.resize(s.size() - 3); }},
    {"compressed length past the file", [](Bytes& s, uint32_t&) { PackBytes::setLE32(s, 4, 100000); }},
    {"first block shorter than the block size", [](Bytes& s, uint32_t&) { PackBytes::setLE32(s, 0, kBlock - 1); }},
    {"zlib data overwritten", [](Bytes& s, uint32_t&) { std::fill(s.begin() + 10, s.begin() + 40, 0x55); }},
};

TEST_F(CompressFile, DamagedStreamsFailEveryRead) {
    const Bytes source = PackBytes::pattern(2 * kBlock + 7, 9);
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        Bytes stream = PackBytes::blockStream(source, kBlock);
        uint32_t blockSize = kBlock;
        damage.apply(stream, blockSize);
        CCompressFile file;
        // The result is not checked, since the rule under test concerns reading: whatever open()
        // reports, the read below has to fail.
        open(file, stream, static_cast<uint32_t>(source.size()), blockSize);
        Bytes buffer(source.size());
        // Asks for the whole file, so that damage in the last block is reached too. The read then
        // fails as a whole and the position stays at 0, even though the blocks before it were
        // good.
        EXPECT_EQ(file.read(static_cast<int32_t>(buffer.size()), buffer.data()), -1);
        EXPECT_EQ(file.getPosition(), 0);
        file.finalize();
    }
}

TEST_F(CompressFile, AMissingPackFileReadsAsEmpty) {
    CCompressFile file;
    // The size of 100 passed here does not count once the file cannot be opened: reads return 0
    // rather than -1, and the file is at its end from the start.
    const CResult result = file.initialize(nullptr, nullptr, temp.file("absent"), kBlock, 100, 1);
    EXPECT_NE(result, CResult::success);
    EXPECT_NE(std::string(result.message).find("couldn't open file"), std::string::npos);
    uint8_t byte = 0;
    EXPECT_EQ(file.read(1, &byte), 0);
    EXPECT_TRUE(file.isEof());
}

} // namespace
