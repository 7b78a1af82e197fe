// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/screen_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace Tovik;

namespace {

// A bitmap whose visual rows are given top first, as 0xAARRGGBB words.
void fill(CWin32Bitmap& bitmap, int width, int height, const std::vector<std::uint32_t>& topDown) {
    bitmap.create(width, height);
    // The bitmap stores its bottom row first, so visual row y goes to stored row height - 1 - y:
    // with height 2, the top row lands in stored row 1.
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.getBits() + std::size_t(height - 1 - y) * std::size_t(width) * 4,
                    &topDown[std::size_t(y) * std::size_t(width)], std::size_t(width) * 4);
}

TEST(ScreenImage, CopiesOneToOneTopRowFirstAndClipsToItself) {
    CWin32Bitmap bitmap;
    fill(bitmap, 2, 2, {0xff000001, 0xff000002, 0xff000003, 0xff000004});
    CScreenImage screen;
    screen.resize(3, 3);
    const CRect dest(1, 1, 3, 3);
    bitmap.blit(&screen, &dest, nullptr);
    EXPECT_EQ(screen.pixel(1, 1), 0xff000001u);
    EXPECT_EQ(screen.pixel(2, 1), 0xff000002u);
    EXPECT_EQ(screen.pixel(1, 2), 0xff000003u);
    EXPECT_EQ(screen.pixel(0, 0), 0u);
    const CRect off(2, 2, 4, 4); // half outside
    bitmap.blit(&screen, &off, nullptr);
    // The first copy left 0xff000004 here, so this value shows that the second one wrote the
    // bitmap's top left pixel without shifting it to fit.
    EXPECT_EQ(screen.pixel(2, 2), 0xff000001u);
}

TEST(ScreenImage, StretchesSmoothlyAndShrinksByAveraging) {
    CWin32Bitmap bitmap;
    fill(bitmap, 2, 1, {0xff000000, 0xff0000c8});
    CScreenImage screen;
    screen.resize(4, 1);
    const CRect wide(0, 0, 4, 1);
    bitmap.blit(&screen, &wide, nullptr);
    EXPECT_EQ(screen.pixel(0, 0), 0xff000000u); // edges keep their colours
    EXPECT_EQ(screen.pixel(3, 0), 0xff0000c8u);
    // Measured between pixel centres, x = 1 falls at 1.5 * 2 / 4 - 0.5 = 0.25 in the bitmap, so
    // blue is 0.25 * 200 = 50, or 0x32; x = 2 falls at 0.75 and gives 150, or 0x96.
    EXPECT_EQ(screen.pixel(1, 0), 0xff000032u); // a quarter of the way
    EXPECT_EQ(screen.pixel(2, 0), 0xff000096u);

    screen.resize(1, 1);
    const CRect one(0, 0, 1, 1);
    bitmap.blit(&screen, &one, nullptr);
    // Both source pixels share the one target pixel: (0 + 200) / 2 = 100, or 0x64.
    EXPECT_EQ(screen.pixel(0, 0), 0xff000064u);
}

TEST(ScreenImage, ALimitKeepsCopiesAndStretchesInsideItUntilLifted) {
    CWin32Bitmap bitmap;
    fill(bitmap, 2, 2, {0xff000001, 0xff000002, 0xff000003, 0xff000004});
    struct Case {
        const char* name;
        CRect dest;
    };
    const Case cases[] = {{"copy", CRect(0, 0, 2, 2)}, {"stretch", CRect(0, 0, 4, 4)}};
    for (const Case& c : cases) {
        CScreenImage screen;
        screen.resize(4, 4);
        // These are edges, not a size, so (1, 1) is the only pixel left open; the stretch would
        // otherwise colour (2, 1) and (1, 2) too.
        screen.limitTo(1, 1, 2, 2);
        bitmap.blit(&screen, &c.dest, nullptr);
        EXPECT_NE(screen.pixel(1, 1), 0u) << c.name;
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 2}})
            EXPECT_EQ(screen.pixel(x, y), 0u) << c.name << " " << x << "," << y;
        screen.unlimit();
        bitmap.blit(&screen, &c.dest, nullptr);
        EXPECT_NE(screen.pixel(0, 0), 0u) << c.name;
        EXPECT_NE(screen.pixel(1, 0), 0u) << c.name;
    }
}

} // namespace
