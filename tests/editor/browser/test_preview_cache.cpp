// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/preview_cache.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/sample_packing.h"
#include "content/samples/wav_sample.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

using testing_support::TempFolder;

// A two-channel render made in memory, as the preview panel makes it.
CWavSample* makeRender(const std::vector<float>& left, const std::vector<float>& right) {
    // The frame count comes from the left channel alone, while the right one is copied at its own
    // length, so callers pass two vectors of equal length. Two empty vectors make a render of zero
    // frames.
    const auto frames = static_cast<int32_t>(left.size());
    float** channels = allocateChannelData(frames, false);
    std::copy(left.begin(), left.end(), channels[0]);
    std::copy(right.begin(), right.end(), channels[1]);
    auto* sample = new CWavSample(nullptr);
    // The channel buffers are handed to the sample and not freed here. The caller gives the sample
    // up with release().
    sample->setData(channels);
    sample->setChannels(2);
    sample->setBits(32);
    sample->setSampleRate(44100.0f);
    sample->setFrameCount(frames);
    return sample;
}

// Repeats the cache's conversion so that tests can compare for exact equality: scale by 16837, cut
// toward zero, narrow to 16 bits, divide again. 0.9 becomes 15153.3, then 15153, and reads back as
// about 0.89998. The product must fit an int32_t, which holds for the fixture's curves.
float stored(float x) {
    return static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(x * 16837.0f))) / 16837.0f;
}

// Copies with memcpy, so the offset needs no alignment. The bytes keep the machine's own order,
// and the caller makes sure that four bytes exist at the offset.
void putI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

class PreviewCacheTest : public testing::Test {
protected:
    void SetUp() override {
        bank = temp.file("Kit.CorvaneBank");
        // The bank has to exist on disk, because its stamp follows the file's modification time
        // and a missing file gives the stamp 0.
        testing_support::writeBytes(bank, {1, 2, 3});
        // The folder is made before the cache is pointed at it, since the cache does not create
        // one itself. The trailing slash matters too: entryPath() joins folder and name without
        // adding a separator.
        std::filesystem::create_directories(temp.pathWithSlash() + ".cache/");
        cache.setFolder(temp.pathWithSlash() + ".cache/");
        for (int i = 0; i < 500; ++i) {
            // The two channels follow different curves, so a swap of left and right cannot pass
            // the comparison.
            left.push_back(0.9f * std::sin(0.05f * static_cast<float>(i)));
            right.push_back(-0.7f * std::cos(0.031f * static_cast<float>(i)));
        }
        // These fixed values go in after the loop has filled the vectors. 1.0 and -1.0 become
        // exactly 16837 and -16837, and 1.9 becomes 31990, still below the 16-bit limit of 32767.
        left[10] = 1.0f;
        right[11] = -1.0f;
        left[12] = 0.0f;
        right[13] = 1.9f; // above 1 still fits the half-range scale
    }

    std::string entryPath(int32_t tempo) const { return cache.getFolder() + CPreviewCache::entryName(bank, tempo); }

    // Stores the same curves under any tempo and kind, then drops the render. Later lookups
    // therefore depend on the cache and not on this object.
    void storeRender(int32_t tempo, int32_t kind) {
        CWavSample* render = makeRender(left, right);
        cache.store(render, tempo, bank, kind);
        render->release();
    }

    TempFolder temp;
    CPreviewCache cache;
    std::string bank;
    std::vector<float> left;
    std::vector<float> right;
};

// The digests are literal values, so a change in how path and tempo are joined or hashed fails
// here. Such a change would leave entries already on disk unreachable under their old names.
TEST(PreviewCacheNames, EntryNameIsTheDigestOfPathAndIntegerTempo) {
    EXPECT_EQ(CPreviewCache::entryName("C:/Banks/Kit.CorvaneBank", 120), "9f03aa9d9aedacb06851aba71cd0508f");
    EXPECT_EQ(CPreviewCache::entryName("C:/Banks/Kit.CorvaneBank", 119), "fc581ea619cffbc291e214a2408f68f3");
    // Another way of writing the same path is another entry.
    EXPECT_NE(CPreviewCache::entryName("C:\\Banks\\Kit.CorvaneBank", 120),
              CPreviewCache::entryName("C:/Banks/Kit.CorvaneBank", 120));
}

TEST(PreviewCacheNames, PackBanksCarryTheFixedStampAndMissingFilesNone) {
    // A path with the pack prefix gets a constant stamp instead of a file time, so its entries do
    // not age with a file.
    EXPECT_EQ(CPreviewCache::sourceStamp("#CRVN#Banks/Kit.CorvaneBank"), 0x6372766E);
    EXPECT_EQ(CPreviewCache::sourceStamp("/no/such/bank.CorvaneBank"), 0);
}

TEST_F(PreviewCacheTest, StoredRenderReadsBackAsTruncatedSixteenBitSteps) {
    storeRender(120, 2);
    // -1 is no valid kind, so finding 2 afterwards shows that the lookup wrote the value.
    int32_t kind = -1;
    CWavSample* back = cache.lookup(bank, 120, kind);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(back->getChannels(), 2);
    // The entry holds 16-bit steps, but the sample handed back holds floats again, hence 32 bits.
    EXPECT_EQ(back->getBits(), 32);
    EXPECT_EQ(back->getSampleRate(), 44100.0f);
    // This has to stop the test on a mismatch, because the loop below indexes the returned buffers
    // by the original length.
    ASSERT_EQ(back->getFrameCount(), static_cast<int32_t>(left.size()));
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(back->getData()[0][i], stored(left[i])) << "left " << i;
        ASSERT_EQ(back->getData()[1][i], stored(right[i])) << "right " << i;
    }
    // The interpolation kernels read the guard frames before the first frame.
    EXPECT_EQ(back->getData()[0][-1], 0.0f);
    back->release();
}

TEST_F(PreviewCacheTest, HandBuiltEntryIsRead) {
    // Written here byte by byte, so a fault shared by the cache's reader and writer still shows.
    const int16_t values[3] = {16837, -8418, 0};
    // The buffer is sized by the upper bound for three values. The packer returns the size really
    // used, and that size goes into the header.
    std::vector<uint8_t> packed(packedSizeBound(3, kPackMode16Bit));
    const auto size = static_cast<int32_t>(packSampleData(packed.data(), values, 3, kPackMode16Bit));
    // The layout is a 44-byte header, the two packed streams and four closing bytes. Zero filling
    // supplies the closing bytes and the reserved fields at offsets 4 and 36.
    std::vector<uint8_t> file(48 + 2 * static_cast<size_t>(size), 0);
    std::memcpy(file.data(), "ORVC", 4);
    // The stamp has to match the bank as it is now, otherwise the lookup treats the entry as out
    // of date and returns null.
    const int64_t stamp = CPreviewCache::sourceStamp(bank);
    std::memcpy(file.data() + 8, &stamp, 8);
    // The fields run in steps of four bytes: kind at 16, scale at 20, frame count at 24, left size
    // at 28 and right size at 32.
    putI32(file, 16, 3);
    putI32(file, 20, 16837);
    putI32(file, 24, 3);
    putI32(file, 28, size);
    putI32(file, 32, size);
    const float rate = 22050.0f;
    std::memcpy(file.data() + 40, &rate, 4);
    // One stream serves both channels. The left copy starts at 44 and the right one directly
    // behind it, at 44 plus the left size.
    std::memcpy(file.data() + 44, packed.data(), static_cast<size_t>(size));
    std::memcpy(file.data() + 44 + size, packed.data(), static_cast<size_t>(size));
    testing_support::writeBytes(entryPath(99), file);
    // The file was written without store(), so it is not in the cache's listing yet. Setting the
    // same folder again makes the cache read the folder anew.
    cache.setFolder(cache.getFolder());

    int32_t kind = -1;
    CWavSample* back = cache.lookup(bank, 99, kind);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(back->getSampleRate(), 22050.0f);
    ASSERT_EQ(back->getFrameCount(), 3);
    // 16837 divided by the scale 16837 is exactly 1, and the values after it give -8418/16837 and
    // 0.
    EXPECT_EQ(back->getData()[1][0], 1.0f);
    EXPECT_EQ(back->getData()[0][1], -8418.0f / 16837.0f);
    EXPECT_EQ(back->getData()[0][2], 0.0f);
    back->release();
}

TEST_F(PreviewCacheTest, WrittenFileHasTheStoredLayout) {
    storeRender(120, 1);
    const std::vector<uint8_t> file = testing_support::readBytes(entryPath(120));
    // Guards the fixed offsets read below, the last of which is the rate in bytes 40 to 43.
    ASSERT_GE(file.size(), 48u);
    EXPECT_EQ(std::memcmp(file.data(), "ORVC", 4), 0);
    // Ten values cover bytes 0 to 39, so index n stands for offset 4n. Indices 2 and 3 are the two
    // halves of the eight-byte stamp and are not compared here.
    int32_t fields[10];
    std::memcpy(fields, file.data(), sizeof fields);
    EXPECT_EQ(fields[1], 0) << "reserved";
    EXPECT_EQ(fields[4], 1) << "kind";
    EXPECT_EQ(fields[5], 16837) << "scale";
    EXPECT_EQ(fields[6], 500) << "frames";
    EXPECT_EQ(fields[9], 0) << "reserved";
    // The 48 is the 44-byte header plus the four closing zero bytes. Indices 7 and 8 hold the
    // packed sizes of left and right.
    EXPECT_EQ(file.size(), 48u + static_cast<size_t>(fields[7]) + static_cast<size_t>(fields[8]));
    float rate = 0.0f;
    std::memcpy(&rate, file.data() + 40, 4);
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(file[file.size() - 1], 0);
}

TEST_F(PreviewCacheTest, EachIntegerTempoHasItsOwnEntry) {
    storeRender(120, 0);
    int32_t kind = -1;
    EXPECT_EQ(cache.lookup(bank, 119, kind), nullptr);
    CWavSample* hit = cache.lookup(bank, 120, kind);
    ASSERT_NE(hit, nullptr);
    hit->release();
}

TEST_F(PreviewCacheTest, DamagedEntriesAreMissesAndTheNextStoreRebuildsThem) {
    storeRender(120, 0);
    const std::vector<uint8_t> good = testing_support::readBytes(entryPath(120));
    // The damage below writes up to byte 43 and changes byte 44, so the good file must reach
    // beyond both.
    ASSERT_GT(good.size(), 60u);
    struct Damage {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Each row overwrites four bytes with one bad value and leaves the rest valid. The frame count
    // 5000 is in range but the streams hold 500, and the largest int32_t as right size overflows a
    // 32-bit sum with the left size.
    const Damage damages[] = {
        {"magic", 0, 0x4F525643},
        {"stamp", 8, 12345},
        {"kind beyond the four", 16, 4},
        {"negative kind", 16, -1},
        {"zero scale", 20, 0},
        {"negative frame count", 24, -1},
        {"frame count beyond any render", 24, CPreviewCache::kMaxFrames + 1},
        {"more frames than the streams hold", 24, 5000},
        {"left size past the end", 28, 1 << 30},
        {"negative left size", 28, -5},
        {"sizes that wrap when added", 32, std::numeric_limits<int32_t>::max()},
        {"rate not a number", 40, 0x7FC00000},
        {"zero rate", 40, 0},
    };
    for (const Damage& d : damages) {
        // Starting from the good bytes again keeps one row's damage from hiding the next.
        std::vector<uint8_t> file = good;
        putI32(file, d.offset, d.value);
        testing_support::writeBytes(entryPath(120), file);
        // -7 is a marker outside the valid kinds. It must survive, because a miss leaves the
        // caller's value untouched.
        int32_t kind = -7;
        EXPECT_EQ(cache.lookup(bank, 120, kind), nullptr) << d.what;
        EXPECT_EQ(kind, -7) << d.what;
    }
    // A stream whose mode byte says 24-bit values.
    {
        std::vector<uint8_t> file = good;
        // Byte 44 is the first byte of the left stream and carries its packing mode.
        file[44] |= 1;
        testing_support::writeBytes(entryPath(120), file);
        int32_t kind = 0;
        EXPECT_EQ(cache.lookup(bank, 120, kind), nullptr);
    }
    // Every cut of the file, down to nothing, is a miss.
    for (size_t cut = 0; cut + 4 < good.size(); cut += 7) {
        testing_support::writeBytes(entryPath(120), std::vector<uint8_t>(good.begin(), good.begin() + cut));
        int32_t kind = 0;
        EXPECT_EQ(cache.lookup(bank, 120, kind), nullptr) << "cut at " << cut;
    }
    // The re-render replaces the damaged file under the same name.
    storeRender(120, 3);
    int32_t kind = -1;
    CWavSample* rebuilt = cache.lookup(bank, 120, kind);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(kind, 3);
    rebuilt->release();
    // The samples are the same and the kind has a fixed-size field, so the rebuilt file has the
    // same length as the first.
    EXPECT_EQ(testing_support::readBytes(entryPath(120)).size(), good.size());
}

TEST_F(PreviewCacheTest, SavingTheBankAgainMakesItsEntryAMiss) {
    storeRender(120, 0);
    struct utimbuf later {};
    // A full minute is added to the present stamp. Writing the bank again right away could fall
    // into the same second and leave the stamp unchanged.
    later.actime = later.modtime = CPreviewCache::sourceStamp(bank) + 60;
    ASSERT_EQ(::utime(bank.c_str(), &later), 0);
    int32_t kind = 0;
    EXPECT_EQ(cache.lookup(bank, 120, kind), nullptr);
    // Storing again writes the new stamp over the outdated entry, and the same name and tempo then
    // hit.
    storeRender(120, 0);
    CWavSample* hit = cache.lookup(bank, 120, kind);
    ASSERT_NE(hit, nullptr);
    hit->release();
}

TEST_F(PreviewCacheTest, PackBankEntriesDoNotDependOnAnyFile) {
    // No file of this name is made. The entry is valid all the same, because the stamp for the
    // pack prefix is constant.
    const std::string packBank = "#CRVN#Banks/Factory.CorvaneBank";
    CWavSample* render = makeRender(left, right);
    cache.store(render, 128, packBank, 1);
    render->release();
    int32_t kind = -1;
    CWavSample* hit = cache.lookup(packBank, 128, kind);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(kind, 1);
    hit->release();
}

TEST_F(PreviewCacheTest, FilesAddedBehindTheCachesBackAreSeenAfterTheNextStore) {
    storeRender(120, 0);
    // Another program copies a valid entry in under the name for tempo 90.
    std::filesystem::copy_file(entryPath(120), entryPath(90));
    // Same stamp, same bank: only the listing keeps it out.
    int32_t kind = 0;
    EXPECT_EQ(cache.lookup(bank, 90, kind), nullptr);
    // Storing under an unrelated tempo refreshes the listing. The copied file then counts for
    // tempo 90, since the tempo is part of the entry's name and not of its header.
    storeRender(60, 0);
    CWavSample* seen = cache.lookup(bank, 90, kind);
    ASSERT_NE(seen, nullptr);
    seen->release();
}

TEST_F(PreviewCacheTest, AFolderThatCannotBeWrittenKeepsNoEntryAndSaysSo) {
    CPreviewCache missing;
    missing.setFolder(temp.pathWithSlash() + "no/such/folder/");
    CWavSample* render = makeRender(left, right);
    // writeEntry() reports the failure, while store() is called for its effect alone. The checks
    // after it show that it leaves neither an entry nor a newly made folder.
    EXPECT_FALSE(missing.writeEntry(bank, 120, render, 0));
    missing.store(render, 120, bank, 0);
    render->release();
    int32_t kind = 0;
    EXPECT_EQ(missing.lookup(bank, 120, kind), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp.pathWithSlash() + "no/such/folder/"));
}

TEST_F(PreviewCacheTest, AnEmptyRenderRoundTrips) {
    CWavSample* render = makeRender({}, {});
    cache.store(render, 120, bank, 0);
    render->release();
    int32_t kind = -1;
    CWavSample* back = cache.lookup(bank, 120, kind);
    // A zero-frame entry is a hit with an empty sample and must stay distinct from a miss, which
    // is null.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFrameCount(), 0);
    back->release();
}

TEST(PreviewCacheCodec, RejectsAFrameCountBeyondAnyRenderBeforeWriting) {
    // One value stands behind both channel pointers while the count claims more than kMaxFrames.
    // The encoder therefore has to refuse on the count before it reads any samples.
    const float one = 0.0f;
    EXPECT_TRUE(CPreviewCache::encode(&one, &one, CPreviewCache::kMaxFrames + 1, 44100.0f, 0, 0).empty());
    EXPECT_TRUE(CPreviewCache::encode(nullptr, nullptr, 4, 44100.0f, 0, 0).empty());
    int32_t kind = 0;
    EXPECT_EQ(CPreviewCache::decode(nullptr, 0, 0, kind), nullptr);
}

TEST(PreviewCacheCodec, ValuesOutsideTheHeadroomWrapAsSixteenBitValuesWithoutOverflow) {
    // 2.5 scales to 42092 and wraps to -23444, and -3.0 scales to -50511 and wraps to 15025. 1e30
    // and -1e30 stop at the int32_t limits, whose low 16 bits give -1 and 0. Not-a-number is
    // stored as 0.
    const float left[4] = {2.5f, -3.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()};
    const float right[4] = {0.0f, 0.0f, -1e30f, 0.0f};
    const std::vector<uint8_t> file = CPreviewCache::encode(left, right, 4, 44100.0f, 0, 7);
    ASSERT_FALSE(file.empty());
    int32_t kind = -1;
    // The stamp 7 is the one given to encode(), and decode() compares the two.
    CWavSample* back = CPreviewCache::decode(file.data(), file.size(), 7, kind);
    ASSERT_NE(back, nullptr);
    const auto wrapped = [](int32_t v) { return static_cast<float>(static_cast<int16_t>(v)) / 16837.0f; };
    EXPECT_EQ(back->getData()[0][0], wrapped(42092));
    EXPECT_EQ(back->getData()[0][1], wrapped(-50511));
    EXPECT_EQ(back->getData()[0][2], wrapped(0x7FFFFFFF));
    EXPECT_EQ(back->getData()[0][3], 0.0f);
    EXPECT_EQ(back->getData()[1][2], wrapped(static_cast<int32_t>(0x80000000u)));
    back->release();
}

} // namespace
