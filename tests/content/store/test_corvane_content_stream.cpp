// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/store/corvane_content_stream.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using PackBytes::Bytes;

namespace {

// Reads a pack file through CCorvaneContentStream and checks how the stream behaves without a data
// manager, with an unknown name and after close(). The tests fill and clear the global
// g_dataManager themselves. The destructor clears it again before temp is destroyed, so no manager
// carries over into a later test.
class ContentStream : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    ~ContentStream() override { g_dataManager.store(nullptr); }
};

TEST_F(ContentStream, BehavesAsClosedWithoutADataManager) {
    g_dataManager.store(nullptr);
    auto* stream = new CCorvaneContentStream();
    EXPECT_FALSE(stream->open("Drums/Kick.wav"));
    uint8_t byte = 0;
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_EQ(stream->seek(0, 0), -1);
    EXPECT_TRUE(stream->isEof());
    stream->release();
}

TEST_F(ContentStream, ReadsAPackFileAndKeepsItsManagerAliveUntilClosed) {
    const Bytes body = PackBytes::pattern(9000, 4);
    ASSERT_TRUE(PackFixture::writeContentPack(temp.file("p.fpk"), {{"Drums/Kick.wav", body}}, 1024));
    g_dataManager.store(createDataManager(temp.pathWithSlash().c_str()));
    // The shared_ptr from load() is a temporary, so watch adds no owner and can tell when the last
    // one goes.
    std::weak_ptr<CCorvaneDataManager> watch = g_dataManager.load();

    CCorvaneContentStream stream;
    EXPECT_FALSE(stream.open("Drums/Snare.wav"));
    EXPECT_TRUE(stream.isEof());
    ASSERT_TRUE(stream.open("drums\\kick.WAV"));
    EXPECT_EQ(stream.getFileStamp(), 0);
    g_dataManager.store(nullptr);
    EXPECT_FALSE(watch.expired()) << "an open stream holds the manager";

    Bytes out(body.size());
    EXPECT_EQ(stream.read(out.data(), 100), 100);
    EXPECT_EQ(stream.seek(100, 1), 0);
    // 100 bytes read and 100 skipped put the position at 200, so a request for 9000 must stop
    // after 8800, which is also the room left in out.
    EXPECT_EQ(stream.read(out.data() + 200, static_cast<int32_t>(body.size())),
              static_cast<int32_t>(body.size()) - 200);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 100, body.begin()));
    EXPECT_TRUE(std::equal(out.begin() + 200, out.end(), body.begin() + 200));
    EXPECT_TRUE(stream.isEof());
    // With origin 2 a positive offset counts back from the end: 9000 - 10 = 8990, which leaves 10
    // of the 100 bytes asked for.
    EXPECT_EQ(stream.seek(10, 2), 0);
    EXPECT_EQ(stream.read(out.data(), 100), 10);
    EXPECT_EQ(stream.seek(1, 7), 0) << "other origins count from the start";
    EXPECT_EQ(stream.seek(-1, 0), -1);
    stream.close();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(stream.isEof());
}

} // namespace
