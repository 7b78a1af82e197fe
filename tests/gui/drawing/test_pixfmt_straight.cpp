// SPDX-License-Identifier: GPL-3.0-or-later
// The shape renderer's solid spans store fully covered stretches of an opaque colour whole; the
// pixels must be exactly those of AGG's per-pixel loop with the same blender, for every cover
// pattern, span length and colour, and for shapes rasterised through both.
#include "gui/drawing/pixfmt_straight.h"

#include <agg_ellipse.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

using StockStraight = agg::pixfmt_alpha_blend_rgba<Tovik::CBlenderStraight, agg::rendering_buffer>;

constexpr unsigned kWidth = 80, kHeight = 6;

struct Surface {
    std::vector<std::uint8_t> bytes;
    agg::rendering_buffer rbuf;

    explicit Surface(unsigned seed) : bytes(std::size_t(kWidth) * kHeight * 4) {
        std::mt19937 random(seed);
        for (auto& b : bytes)
            b = std::uint8_t(random());
        rbuf.attach(bytes.data(), kWidth, kHeight, int(kWidth) * 4);
    }
};

// Cover rows of the kinds a rasteriser produces, and worse.
std::vector<std::uint8_t> coverRow(int kind, unsigned len, std::mt19937& random) {
    std::vector<std::uint8_t> covers(len, 255);
    for (unsigned i = 0; i < len; ++i) {
        switch (kind) {
        case 0: // all full
            break;
        case 1: // soft edges around a full inside
            if (i < 2 || i + 2 >= len)
                covers[i] = std::uint8_t(40 + 90 * (i % 2));
            break;
        case 2: { // full stretches broken at random, often by covers just below full
            constexpr std::uint8_t kBreaks[] = {0, 1, 128, 250, 254};
            if (random() % 7 == 0)
                covers[i] = kBreaks[random() % std::size(kBreaks)];
            break;
        }
        default: // any cover at all
            covers[i] = std::uint8_t(random());
            break;
        }
    }
    return covers;
}

const agg::rgba8 kColours[] = {{200, 30, 90, 255}, {10, 250, 0, 128}, {1, 2, 3, 1}, {90, 90, 90, 0}};

TEST(ShapePixelFormat, SolidSpansEqualThePerPixelBlend) {
    std::mt19937 random(5);
    for (const agg::rgba8& colour : kColours) {
        for (int kind = 0; kind < 4; ++kind) {
            for (unsigned len : {1u, 2u, 15u, 16u, 17u, 31u, 33u, 70u}) {
                const std::vector<std::uint8_t> covers = coverRow(kind, len, random);
                Surface fast(len), stock(len);
                CPixfmtStraight a(fast.rbuf);
                StockStraight b(stock.rbuf);
                a.blend_solid_hspan(3, 2, len, colour, covers.data());
                b.blend_solid_hspan(3, 2, len, colour, covers.data());
                EXPECT_EQ(fast.bytes, stock.bytes)
                    << "alpha " << int(colour.a) << ", covers " << kind << ", length " << len;
            }
        }
    }
}

TEST(ShapePixelFormat, HorizontalLinesEqualThePerPixelBlend) {
    for (const agg::rgba8& colour : kColours) {
        for (unsigned cover : {255u, 254u, 100u, 0u}) {
            for (unsigned len : {1u, 3u, 4u, 5u, 77u}) {
                Surface fast(cover + len), stock(cover + len);
                CPixfmtStraight a(fast.rbuf);
                StockStraight b(stock.rbuf);
                a.blend_hline(1, 4, len, colour, agg::int8u(cover));
                b.blend_hline(1, 4, len, colour, agg::int8u(cover));
                EXPECT_EQ(fast.bytes, stock.bytes)
                    << "alpha " << int(colour.a) << ", cover " << cover << ", length " << len;
            }
        }
    }
}

// Whole shapes through the rasteriser: the spans it makes, edges and insides together.
TEST(ShapePixelFormat, RasterisedShapesEqualThePerPixelBlend) {
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_u8 sl;
    for (const agg::rgba8& colour : kColours) {
        Surface fast(9), stock(9);
        CPixfmtStraight a(fast.rbuf);
        StockStraight b(stock.rbuf);
        agg::renderer_base<CPixfmtStraight> baseA(a);
        agg::renderer_base<StockStraight> baseB(b);
        agg::rounded_rect box(2.3, 0.6, 61.7, 5.2, 2.0);
        agg::ellipse dot(70.0, 3.0, 7.5, 2.6);
        for (int pass = 0; pass < 2; ++pass) {
            ras.reset();
            ras.add_path(box);
            ras.add_path(dot);
            if (pass == 0)
                agg::render_scanlines_aa_solid(ras, sl, baseA, colour);
            else
                agg::render_scanlines_aa_solid(ras, sl, baseB, colour);
        }
        EXPECT_EQ(fast.bytes, stock.bytes) << "alpha " << int(colour.a);
    }
}

} // namespace
