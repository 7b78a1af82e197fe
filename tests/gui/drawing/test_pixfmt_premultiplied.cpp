// SPDX-License-Identifier: GPL-3.0-or-later
// The image pixel formats' row-wise blends must give exactly what AGG's per-pixel loops give
// with the same blenders: every operator, covers from 0 to 255, sources of every alpha mix,
// spans of every length around the 16-pixel blocks, clipped and offset, and the overlapping
// case of an image blended into itself.
#include "gui/drawing/pixfmt_premultiplied.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using StockPre = agg::pixfmt_alpha_blend_rgba<Tovik::CBlenderPremultiplied, agg::rendering_buffer>;
using StockComp = agg::pixfmt_custom_blend_rgba<Tovik::CCompOpAdaptorPremultiplied, agg::rendering_buffer>;

// How the source's alpha bytes are laid out.
enum class Alphas {
    opaque,          // every pixel 255
    transparent,     // every pixel 0
    opaqueWithHoles, // opaque runs broken by single transparent and partial pixels
    marginsAndEdges, // transparent margins, soft edges, an opaque middle (a picture)
    anything,        // every byte random, colours above alpha included
};

const char* name(Alphas a) {
    switch (a) {
    case Alphas::opaque:
        return "opaque";
    case Alphas::transparent:
        return "transparent";
    case Alphas::opaqueWithHoles:
        return "opaque with holes";
    case Alphas::marginsAndEdges:
        return "margins and edges";
    case Alphas::anything:
        return "anything";
    }
    return "?";
}

struct Image {
    unsigned width, height;
    std::vector<std::uint8_t> bytes;
    agg::rendering_buffer rbuf;

    Image(unsigned w, unsigned h) : width(w), height(h), bytes(std::size_t(w) * h * 4) {
        rbuf.attach(bytes.data(), w, h, int(w) * 4);
    }
    Image(const Image& other) : Image(other.width, other.height) { bytes = other.bytes; }
    Image& operator=(const Image&) = delete;
};

std::uint8_t alphaFor(Alphas kind, unsigned x, unsigned width, std::mt19937& random) {
    switch (kind) {
    case Alphas::opaque:
        return 255;
    case Alphas::transparent:
        return 0;
    case Alphas::opaqueWithHoles: {
        const unsigned r = random() % 23;
        return r == 0 ? 0 : r == 1 ? std::uint8_t(1 + random() % 254) : 255;
    }
    case Alphas::marginsAndEdges: {
        const int edge = std::min(int(x) - 5, int(width) - 6 - int(x));
        return edge < 0 ? 0 : std::uint8_t(std::min(255, 60 * (edge + 1)));
    }
    case Alphas::anything:
        return std::uint8_t(random());
    }
    return 0;
}

Image makeSource(Alphas kind, unsigned w, unsigned h, unsigned seed) {
    std::mt19937 random(seed);
    Image img(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            std::uint8_t* p = &img.bytes[(std::size_t(y) * w + x) * 4];
            const std::uint8_t a = alphaFor(kind, x, w, random);
            for (int c = 0; c < 3; ++c)
                p[c] = kind == Alphas::anything ? std::uint8_t(random()) : std::uint8_t(a ? random() % (a + 1u) : 0);
            p[3] = a;
        }
    }
    return img;
}

Image makeDestination(unsigned w, unsigned h, unsigned seed) {
    std::mt19937 random(seed);
    Image img(w, h);
    for (auto& b : img.bytes)
        b = std::uint8_t(random());
    return img;
}

// Where a source rectangle goes and what part of the target is open to it.
struct Placement {
    const char* what;
    agg::rect_i source; // inclusive
    int dx, dy;
    agg::rect_i clip; // inclusive
};

const Placement kPlacements[] = {
    {"whole image at the origin", {0, 0, 70, 5}, 0, 0, {0, 0, 99, 9}},
    {"offset span, odd start", {3, 1, 69, 4}, 7, 2, {0, 0, 99, 9}},
    {"clipped on both sides", {0, 0, 70, 5}, -9, 3, {2, 1, 50, 7}},
    {"one pixel", {17, 2, 17, 2}, 40, 4, {0, 0, 99, 9}},
    {"15 wide", {0, 0, 14, 5}, 1, 1, {0, 0, 99, 9}},
    {"16 wide", {0, 0, 15, 5}, 1, 1, {0, 0, 99, 9}},
    {"17 wide", {0, 0, 16, 5}, 1, 1, {0, 0, 99, 9}},
    {"33 wide from the second pixel", {1, 0, 33, 5}, 0, 0, {0, 0, 99, 9}},
};

constexpr int kCovers[] = {255, 254, 200, 128, 1, 0};
constexpr unsigned kSourceWidth = 71, kSourceHeight = 6, kTargetWidth = 100, kTargetHeight = 10;

// Blends source into a copy of target through the given pixel format, as the canvas does.
template <class Pixfmt, class... Op>
Image blendThrough(const Image& source, const Image& target, const Placement& at, int cover, Op... op) {
    Image out(target);
    Image src(source);
    Pixfmt pix(out.rbuf, unsigned(op)...);
    agg::renderer_base<Pixfmt> base(pix);
    base.clip_box(at.clip.x1, at.clip.y1, at.clip.x2, at.clip.y2);
    StockPre from(src.rbuf);
    base.blend_from(from, &at.source, at.dx, at.dy, agg::cover_type(cover));
    return out;
}

std::string firstDifference(const Image& a, const Image& b) {
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        if (a.bytes[i] != b.bytes[i]) {
            const std::size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width) + ") byte " +
                   std::to_string(i % 4) + ": " + std::to_string(a.bytes[i]) + " instead of " +
                   std::to_string(b.bytes[i]);
        }
    }
    return {};
}

constexpr Alphas kAlphas[] = {Alphas::opaque, Alphas::transparent, Alphas::opaqueWithHoles, Alphas::marginsAndEdges,
                              Alphas::anything};

TEST(ImagePixelFormats, PlainBlendEqualsThePerPixelBlend) {
    unsigned seed = 1;
    for (Alphas alphas : kAlphas) {
        const Image source = makeSource(alphas, kSourceWidth, kSourceHeight, seed++);
        const Image target = makeDestination(kTargetWidth, kTargetHeight, seed++);
        for (const Placement& at : kPlacements) {
            for (int cover : kCovers) {
                const Image fast = blendThrough<Tovik::CPixfmtPremultiplied>(source, target, at, cover);
                const Image stock = blendThrough<StockPre>(source, target, at, cover);
                EXPECT_EQ(firstDifference(fast, stock), "") << name(alphas) << ", " << at.what << ", cover " << cover;
            }
        }
    }
}

TEST(ImagePixelFormats, EveryCompositingOperatorEqualsThePerPixelStep) {
    unsigned seed = 100;
    for (Alphas alphas : kAlphas) {
        const Image source = makeSource(alphas, kSourceWidth, kSourceHeight, seed++);
        const Image target = makeDestination(kTargetWidth, kTargetHeight, seed++);
        for (int op = 0; op < Tovik::kCompOpCount; ++op) {
            for (const Placement& at : kPlacements) {
                for (int cover : kCovers) {
                    const Image fast =
                        blendThrough<Tovik::CPixfmtCompositePremultiplied>(source, target, at, cover, op);
                    const Image stock = blendThrough<StockComp>(source, target, at, cover, op);
                    EXPECT_EQ(firstDifference(fast, stock), "")
                        << name(alphas) << ", operator " << op << ", " << at.what << ", cover " << cover;
                }
            }
        }
    }
}

// An image blended into itself, shifted along its rows: the rows overlap, and the result must
// be the one AGG's loop gives, which walks them from the far end when the shift is forward.
TEST(ImagePixelFormats, BlendOfAnImageIntoItselfKeepsTheOverlapRight) {
    struct Case {
        const char* what;
        int dx, dy;
    };
    const Case cases[] = {{"forward along the row", 3, 0}, {"backward along the row", -5, 0}, {"down a row", 2, 1}};
    for (const auto& c : cases) {
        for (int op : {int(Tovik::kCompPlus), int(Tovik::kCompSrcOver), -1}) {
            Image fast = makeSource(Alphas::opaqueWithHoles, 60, 4, 7);
            Image stock = fast;
            const agg::rect_i rect(8, 0, 50, 2);
            auto intoItself = [&](auto& pix) {
                agg::renderer_base<std::remove_reference_t<decltype(pix)>> base(pix);
                base.blend_from(pix, &rect, c.dx, c.dy, agg::cover_type(255));
            };
            if (op < 0) {
                Tovik::CPixfmtPremultiplied a(fast.rbuf);
                StockPre b(stock.rbuf);
                intoItself(a);
                intoItself(b);
            } else {
                Tovik::CPixfmtCompositePremultiplied a(fast.rbuf, unsigned(op));
                StockComp b(stock.rbuf, unsigned(op));
                intoItself(a);
                intoItself(b);
            }
            EXPECT_EQ(firstDifference(fast, stock), "") << c.what << ", operator " << op;
        }
    }
}

// The runs themselves, straight: opaque stretches copied byte for byte (alpha included),
// transparent ones leave the target alone, whatever their length.
TEST(ImagePixelFormats, OpaqueRunsAreCopiedAndTransparentRunsSkipped) {
    for (unsigned len : {1u, 15u, 16u, 17u, 33u, 64u}) {
        std::vector<std::uint8_t> src(len * 4), dst(len * 4, 0x55);
        for (unsigned i = 0; i < len; ++i) {
            src[4 * i] = std::uint8_t(i);
            src[4 * i + 1] = std::uint8_t(2 * i);
            src[4 * i + 2] = std::uint8_t(3 * i);
            src[4 * i + 3] = i % 2 ? 255 : 0;
        }
        Tovik::blendPremultipliedSpan(dst.data(), src.data(), len, 255);
        for (unsigned i = 0; i < len; ++i) {
            for (unsigned k = 0; k < 4; ++k)
                EXPECT_EQ(dst[4 * i + k], i % 2 ? src[4 * i + k] : 0x55) << "length " << len << ", pixel " << i;
        }
    }
}

} // namespace
