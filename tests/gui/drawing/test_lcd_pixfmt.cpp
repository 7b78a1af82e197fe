// SPDX-License-Identifier: GPL-3.0-or-later
// The LCD text target walks a span's subpixels stripe by stripe; every span, from any stripe
// on, must blend each subpixel exactly as the single-subpixel step does, and leave alpha alone.
#include "gui/drawing/lcd_pixfmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr unsigned kWidth = 20, kHeight = 3;

struct Surface {
    std::vector<std::uint8_t> bytes;
    agg::rendering_buffer rbuf;

    Surface() : bytes(std::size_t(kWidth) * kHeight * 4) {
        std::mt19937 random(11);
        for (auto& b : bytes)
            b = std::uint8_t(random());
        rbuf.attach(bytes.data(), kWidth, kHeight, int(kWidth) * 4);
    }
};

TEST(LcdPixelFormat, SpansBlendEverySubpixelAsTheSingleStepDoes) {
    const agg::rgba8 colour(230, 40, 120, 200);
    std::mt19937 random(3);
    for (int start : {0, 1, 2, 3, 7, 8}) {
        for (unsigned len : {1u, 2u, 3u, 4u, 5u, 29u}) {
            std::vector<std::uint8_t> covers(len);
            for (auto& c : covers)
                c = std::uint8_t(random());
            Surface span, hline, reference;
            CLcdPixfmt spanFormat(span.rbuf), hlineFormat(hline.rbuf);
            spanFormat.blend_solid_hspan(start, 1, len, colour, covers.data());
            hlineFormat.blend_hline(start, 1, len, colour, covers[0]);
            Surface hlineReference;
            for (unsigned i = 0; i < len; ++i) {
                CLcdPixfmt::blendSubpixel(reference.rbuf.row_ptr(1), start + int(i), colour, covers[i]);
                CLcdPixfmt::blendSubpixel(hlineReference.rbuf.row_ptr(1), start + int(i), colour, covers[0]);
            }
            EXPECT_EQ(span.bytes, reference.bytes) << "span from subpixel " << start << ", length " << len;
            EXPECT_EQ(hline.bytes, hlineReference.bytes) << "line from subpixel " << start << ", length " << len;
            for (unsigned x = 0; x < kWidth; ++x)
                EXPECT_EQ(span.bytes[(kWidth + x) * 4 + 3], Surface().bytes[(kWidth + x) * 4 + 3]) << "alpha kept";
        }
    }
}

// The single step itself: stripe 0 is red, 1 green, 2 blue, in BGRA memory order; full white
// at full cover over black gives (255 · 255) >> 8.
TEST(LcdPixelFormat, EachStripeBlendsItsOwnChannel) {
    struct Case {
        int subpixel;
        int byte; // within pixel 1
    };
    const Case cases[] = {{3, 2}, {4, 1}, {5, 0}};
    for (const auto& c : cases) {
        std::uint8_t row[12] = {};
        CLcdPixfmt::blendSubpixel(row, c.subpixel, agg::rgba8(255, 255, 255, 255), 255);
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(row[b], b == 4 + c.byte ? 254 : 0) << "subpixel " << c.subpixel << ", byte " << b;
    }
}

} // namespace
