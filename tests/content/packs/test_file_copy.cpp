// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/file_copy.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks copyFileWithProgress on real files in a temporary folder: the copied bytes, the return
// value and the sequence of progress reports. The copy receives a Progress object as an opaque
// pointer together with its static record function, which appends each report to two parallel
// vectors. An error code of 0 goes with a good step, while a percentage of -1 with code 1 marks a
// failure. The fixture gives each test its own folder and recorder, so copies within one test
// share the recorder unless the test resets it.
struct Progress {
    std::vector<float> percents;
    std::vector<int32_t> errors;
    static void record(float percent, void* user, int32_t error) {
        auto* self = static_cast<Progress*>(user);
        self->percents.push_back(percent);
        self->errors.push_back(error);
    }
};

class FileCopy : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    Progress progress;
};

// 200000 bytes split into three steps of 65535 and a last one of 3395, so the running totals
// 65535, 131070, 196605 and 200000 give 32.77, 65.54, 98.30 and 100 percent.
TEST_F(FileCopy, CopiesInStepsOf65535BytesReportingEachStep) {
    const PackBytes::Bytes bytes = PackBytes::pattern(200000, 3);
    testing_support::writeBytes(temp.file("in.bin"), bytes);
    // The destination starts out longer than the source, so an old tail left behind would break
    // the comparison below.
    testing_support::writeBytes(temp.file("out.bin"), PackBytes::Bytes(300000, 1));
    ASSERT_TRUE(
        copyFileWithProgress(temp.file("in.bin").c_str(), temp.file("out.bin").c_str(), &progress, Progress::record));
    EXPECT_EQ(testing_support::readBytes(temp.file("out.bin")), bytes);
    ASSERT_EQ(progress.percents.size(), 4u);
    EXPECT_NEAR(progress.percents[0], 32.77, 0.01);
    EXPECT_NEAR(progress.percents[1], 65.54, 0.01);
    EXPECT_NEAR(progress.percents[2], 98.30, 0.01);
    EXPECT_EQ(progress.percents[3], 100.0f);
    EXPECT_EQ(progress.errors, (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(FileCopy, AnEmptySourceTruncatesTheDestinationWithoutProgress) {
    testing_support::writeBytes(temp.file("empty.bin"), {});
    testing_support::writeBytes(temp.file("out.bin"), {1, 2, 3});
    EXPECT_TRUE(copyFileWithProgress(temp.file("empty.bin").c_str(), temp.file("out.bin").c_str(), &progress,
                                     Progress::record));
    EXPECT_EQ(std::filesystem::file_size(temp.file("out.bin")), 0u);
    EXPECT_TRUE(progress.percents.empty());
}

TEST_F(FileCopy, NeverTruncatesTheSourceThroughASecondSpellingOfItsPath) {
    const PackBytes::Bytes bytes = PackBytes::pattern(1000);
    testing_support::writeBytes(temp.file("same.bin"), bytes);
    std::filesystem::create_symlink(temp.file("same.bin"), temp.file("link.bin"));
    const std::string source = temp.file("same.bin");
    for (const std::string& other :
         {source, temp.pathWithSlash() + "./same.bin", temp.pathWithSlash() + "/same.bin", temp.file("link.bin")}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(copyFileWithProgress(source.c_str(), other.c_str(), &progress, Progress::record));
        EXPECT_EQ(testing_support::readBytes(source), bytes);
    }
    // The recorder is not reset between the spellings, so this covers the whole loop: a copy onto
    // itself succeeds without a single report.
    EXPECT_TRUE(progress.percents.empty());
}

TEST_F(FileCopy, FailsWhenTheSourceEndsEarlyOrAWriteFallsShort) {
    testing_support::writeBytes(temp.file("in.bin"), PackBytes::pattern(5000));
    std::filesystem::create_directories(temp.file("folder"));
    struct Case {
        std::string source, destination;
    };
    // On Linux /dev/full opens normally and fails on writing, which reaches the short write.
    const Case cases[] = {
        {temp.file("absent.bin"), temp.file("out1.bin")},
        // A folder has a size but yields no bytes: the read ends before the size is reached.
        {temp.file("folder"), temp.file("out2.bin")},
        {temp.file("in.bin"), "/dev/full"},
        {temp.file("in.bin"), temp.file("no/such/folder/out.bin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.destination);
        // Drops the reports of the previous case, so that back() below reads a failure of this
        // one.
        progress = {};
        EXPECT_FALSE(copyFileWithProgress(c.source.c_str(), c.destination.c_str(), &progress, Progress::record));
        ASSERT_FALSE(progress.percents.empty());
        EXPECT_EQ(progress.percents.back(), -1.0f);
        EXPECT_EQ(progress.errors.back(), 1);
    }
    // Without a callback the failure has to show in the return value alone.
    EXPECT_FALSE(copyFileWithProgress(temp.file("folder").c_str(), temp.file("out3.bin").c_str(), nullptr, nullptr));
}

} // namespace
