// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/streams/file_data_stream.h"
#include "content/streams/memory_data_stream.h"
#include "content/streams/stream_reading.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Reads the same ten bytes through a memory stream, a file stream and readStreamBytes. Each byte
// equals its index, so a value read also tells the position it came from. Seek origins are 0 for
// the start, 1 for the current position and 2 for the end, with negative offsets going back. The
// memory stream is at its end once the position reaches it, the file stream only after a read has
// run short.
const uint8_t kTen[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(MemoryDataStream, ReadsAndSeeksInsideItsBlock) {
    CMemoryDataStream stream;
    stream.open(kTen, 10);
    uint8_t out[10] = {};
    EXPECT_EQ(stream.read(out, 4), 4);
    EXPECT_EQ(out[3], 3);
    // The position just behind the last byte is a valid target; one further is refused.
    EXPECT_EQ(stream.seek(0, 2), 0);
    EXPECT_TRUE(stream.isEof());
    EXPECT_EQ(stream.read(out, 4), 0);
    EXPECT_EQ(stream.seek(-3, 2), 0);
    EXPECT_FALSE(stream.isEof());
    EXPECT_EQ(stream.read(out, 10), 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(stream.seek(2, 0), 0);
    EXPECT_EQ(stream.seek(3, 1), 0);
    EXPECT_EQ(stream.read(out, 1), 1);
    EXPECT_EQ(out[0], 5);
}

TEST(MemoryDataStream, RefusesTargetsOutsideTheBlock) {
    struct Case {
        int32_t offset;
        int32_t origin;
    };
    // All start from position 4: 4 + 7 = 11 is one past the end and 4 - 5 = -1 is before the
    // start. INT32_MAX + 4 does not fit in 32 bits, so a wrapped sum must not pass as a valid
    // target.
    const Case cases[] = {{11, 0}, {-1, 0}, {1, 2}, {-11, 2}, {-5, 1}, {7, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}};
    for (const Case& c : cases) {
        CMemoryDataStream stream;
        stream.open(kTen, 10);
        uint8_t byte = 0;
        // Single reads bring the position to 4 without using seek, which is what is being tested.
        stream.read(&byte, 1);
        stream.read(&byte, 1);
        stream.read(&byte, 1);
        stream.read(&byte, 1);
        EXPECT_EQ(stream.seek(c.offset, c.origin), -1) << c.offset << "/" << c.origin;
        ASSERT_EQ(stream.read(&byte, 1), 1);
        EXPECT_EQ(byte, 4) << "position moved by " << c.offset << "/" << c.origin;
    }
}

TEST(MemoryDataStream, NeverOpenedReadsNothing) {
    CMemoryDataStream stream;
    uint8_t out[4];
    EXPECT_EQ(stream.read(out, 4), 0);
    EXPECT_TRUE(stream.isEof());
}

TEST(FileDataStream, MissingFileDoesNotOpen) {
    testing_support::TempFolder folder;
    CFileDataStream stream;
    EXPECT_FALSE(stream.open(folder.file("missing.wav")));
    uint8_t out[4];
    EXPECT_EQ(stream.read(out, 4), 0);
    EXPECT_EQ(stream.seek(0, 0), -1);
    EXPECT_TRUE(stream.isEof());
}

TEST(FileDataStream, ReportsTheEndOnlyAfterReadingPastIt) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("ten.bin");
    testing_support::writeBytes(path, std::vector<uint8_t>(kTen, kTen + 10));
    CFileDataStream stream;
    ASSERT_TRUE(stream.open(path));
    uint8_t out[16] = {};
    EXPECT_EQ(stream.read(out, 10), 10);
    EXPECT_FALSE(stream.isEof());
    EXPECT_EQ(stream.read(out, 1), 0);
    EXPECT_TRUE(stream.isEof());
    EXPECT_EQ(stream.seek(-2, 2), 0);
    EXPECT_EQ(stream.read(out, 16), 2);
    EXPECT_EQ(out[0], 8);
    stream.close();
    EXPECT_EQ(stream.read(out, 1), 0);
}

TEST(StreamReading, ShortBodyIsRefusedWithoutReservingItsClaimedSize) {
    CMemoryDataStream stream;
    stream.open(kTen, 10);
    std::vector<uint8_t> body;
    // A size field claiming 4 GB must not cost 4 GB.
    EXPECT_FALSE(readStreamBytes(&stream, 0xFFFFFFF0u, body));
    // The bytes that did arrive stay in body after a failure, so only the return value tells
    // whether it is complete.
    EXPECT_EQ(body.size(), 10u);
    stream.open(kTen, 10);
    EXPECT_TRUE(readStreamBytes(&stream, 6, body));
    // The second call replaces the ten bytes left in body; appending would give 16.
    EXPECT_EQ(body, std::vector<uint8_t>(kTen, kTen + 6));
}

} // namespace
