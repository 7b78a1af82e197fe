// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/result.h"

#include <gtest/gtest.h>

#include <string>

using FileSystem::CBaseObject;
using FileSystem::CResult;

// Pins down the result type and the initialise flag that the file system classes build on. Results
// compare by code alone, so two failures with different messages are equal, and a default result
// equals success. Messages are held in a fixed array, and CBaseObject refuses calls made in the
// wrong order.
TEST(FileSystemResult, ComparesByCodeOnly) {
    const CResult a(1, 0, "first");
    const CResult b(1, CResult::kTagBadMagic, "second");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CResult::success);
    EXPECT_NE(CResult::unknownError, CResult::success);
    EXPECT_STREQ(CResult::unknownError.message, "Unknow error");
    EXPECT_EQ(CResult(), CResult::success);
    EXPECT_STREQ(CResult().message, "");
}

TEST(FileSystemResult, CutsAnOverlongMessageToTheArray) {
    const std::string text(CResult::kMessageSize + 100, 'x');
    // The array keeps kMessageSize - 1 characters, which leaves room for the terminating zero.
    const CResult r(1, 0, text.c_str());
    EXPECT_EQ(std::string(r.message).size(), CResult::kMessageSize - 1);
    CResult copy;
    copy = r;
    EXPECT_STREQ(copy.message, r.message);
    EXPECT_EQ(copy.code, 1);
}

TEST(FileSystemBaseObject, InitializeAndFinalizeGuardTheFlag) {
    CBaseObject object;
    EXPECT_STREQ(object.finalize().message, "finalize::object not initialize");
    EXPECT_EQ(object.initialize(), CResult::success);
    // The refused second call leaves the object initialised, so the finalize below still succeeds.
    const CResult again = object.initialize();
    EXPECT_STREQ(again.message, "initialize::object allready initialize");
    EXPECT_TRUE(object.isInitialised());
    EXPECT_EQ(object.finalize(), CResult::success);
    EXPECT_FALSE(object.isInitialised());
}
