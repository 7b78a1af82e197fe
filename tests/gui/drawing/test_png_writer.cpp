// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/png_writer.h"

#include "tests/gui/drawing/test_surface.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;

// Every pixel its own colour, with blue and red apart so a swapped channel shows.
Bgra patternAt(int x, int y) {
    return {std::uint8_t(10 + x), std::uint8_t(100 + y), std::uint8_t(200 + x + y), std::uint8_t(40 * y + 5)};
}

// The files written and read back live in a folder of this program's own, removed when it ends.
std::string outputPath(const char* name) {
    static const testing_support::TempFolder folder;
    return folder / name;
}

// The bool parameter is the row order of the source surface, true for bottom-up, so both memory
// layouts must give the same file.
class PngWriterRows : public ::testing::TestWithParam<bool> {};

TEST_P(PngWriterRows, TopRowComesFirstAndChannelsKeepTheirPlace) {
    const bool bottomUp = GetParam();
    CTestSurface surface(5, 4, {}, bottomUp);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            surface.setPixel(x, y, patternAt(x, y));
    const std::string path = outputPath(bottomUp ? "png_writer_bottom_up.png" : "png_writer_top_down.png");
    ASSERT_TRUE(surface.writePng(path));

    // The 1 × 1 size is a placeholder: readPng replaces the whole surface, size included, once it
    // succeeds.
    CTestSurface back(1, 1);
    ASSERT_TRUE(CTestSurface::readPng(path, back));
    ASSERT_EQ(back.width(), 5u);
    ASSERT_EQ(back.height(), 4u);
    // readPng builds a top-down surface and maxDifference compares by picture row, so a writer
    // that took memory order for picture order would fail in the bottom-up case.
    EXPECT_EQ(back.maxDifference(surface), 0);
    // Column 4 of the top row is b 14, g 100, r 204, a 5. With alpha this low, any scaling of the
    // colour by alpha would show at once.
    EXPECT_EQ(back.pixel(4, 0), patternAt(4, 0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PngWriterRows, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BottomUp" : "TopDown"; });

TEST(PngWriter, TheCompressionLevelReachesZlib) {
    std::vector<std::uint8_t> bgra(std::size_t(64) * 64 * 4);
    // The four bytes of a pixel are equal and step through 0, 30 up to 180, repeating every 7
    // pixels, which deflate packs well.
    for (std::size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = std::uint8_t((i / 4) % 7 * 30);
    const Tovik::BgraPixels pixels{bgra.data(), 64, 64, 64 * 4};
    const std::string stored = outputPath("png_writer_level0.png");
    const std::string packed = outputPath("png_writer_level9.png");
    ASSERT_TRUE(Tovik::writeBgraPng(stored, pixels, 0));
    ASSERT_TRUE(Tovik::writeBgraPng(packed, pixels, 9));
    // At level 0 the file holds all 64 × 64 × 4 = 16384 bytes of pixels unpacked, so a factor of
    // two leaves ample room for headers.
    EXPECT_GT(std::filesystem::file_size(stored), 2 * std::filesystem::file_size(packed));

    CTestSurface a(1, 1), b(1, 1);
    ASSERT_TRUE(CTestSurface::readPng(stored, a));
    ASSERT_TRUE(CTestSurface::readPng(packed, b));
    EXPECT_EQ(a.maxDifference(b), 0);
}

TEST(PngWriter, ReportsWhatCannotBeWritten) {
    // 16 bytes are exactly 2 × 2 pixels of 4 bytes, so where this picture is refused the path is
    // the reason.
    const std::vector<std::uint8_t> bgra(16, 0x80);
    const Tovik::BgraPixels pixels{bgra.data(), 2, 2, 8};
    EXPECT_FALSE(Tovik::writeBgraPng(outputPath("no such folder/picture.png"), pixels));
    EXPECT_FALSE(Tovik::writeBgraPng(outputPath("png_writer_empty.png"), {bgra.data(), 0, 0, 0}));
    EXPECT_FALSE(Tovik::writeBgraPng(outputPath("png_writer_null.png"), {nullptr, 2, 2, 8}));
    // On Linux this device opens normally and fails every write for lack of space. So small a
    // picture may sit in a buffer until it is flushed or closed, so errors at that stage count
    // too.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(Tovik::writeBgraPng("/dev/full", pixels)) << "a full disk must not pass for a written file";
    }
}

} // namespace
