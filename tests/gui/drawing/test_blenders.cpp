// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/blenders.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Tovik::CBlenderPremultiplied;
using Tovik::CBlenderStraight;

// Pixels in BGRA memory order.
using Px = std::array<unsigned, 4>;

// Narrows table values to the byte type the blenders write through. A value above 255 would wrap
// modulo 256, so the case tables must stay within 0 to 255.
std::array<agg::int8u, 4> bytes(Px p) {
    return {agg::int8u(p[0]), agg::int8u(p[1]), agg::int8u(p[2]), agg::int8u(p[3])};
}
// Widens the result back to unsigned, so it compares directly with the expected Px and a failure
// prints numbers rather than characters.
Px px(const std::array<agg::int8u, 4>& b) {
    return {b[0], b[1], b[2], b[3]};
}

// The destination and expected pixels are in memory order (b, g, r, a), while the source is in
// argument order (r, g, b, a). A source of 10, 20, 30 that is copied therefore appears as {30, 20,
// 10, 255}.
struct BlendCase {
    const char* what;
    Px dst;              // b, g, r, a
    unsigned r, g, b, a; // source colour
    unsigned cover;
    Px expected; // b, g, r, a
};

// Pins exact rounding, so a formula that is merely close fails. Half alpha at half cover gives an
// effective alpha of 128 * 128 / 255, about 64, and white drops to 255 - 64 = 191. Colour 200 at
// cover 127 is 99.6 exactly and must come out as 99. Over a transparent pixel, red reaches 127
// while alpha reaches 128.
TEST(CanvasBlenders, StraightAlphaBlendRoundsAsPromised) {
    const BlendCase cases[] = {
        {"opaque full cover copies", {255, 255, 255, 255}, 10, 20, 30, 255, 255, {30, 20, 10, 255}},
        {"half alpha over white", {255, 255, 255, 255}, 255, 0, 0, 128, 255, {127, 127, 255, 255}},
        {"half alpha, half cover", {255, 255, 255, 255}, 255, 0, 0, 128, 128, {191, 191, 255, 255}},
        {"half alpha over transparent", {0, 0, 0, 0}, 255, 0, 0, 128, 255, {0, 0, 127, 128}},
        {"opaque colour, partial cover", {0, 0, 0, 255}, 200, 200, 200, 255, 127, {99, 99, 99, 255}},
    };
    for (const auto& c : cases) {
        auto p = bytes(c.dst);
        CBlenderStraight::blend_pix(p.data(), c.r, c.g, c.b, c.a, c.cover);
        EXPECT_EQ(px(p), c.expected) << c.what;
    }
}

// The source colour is already multiplied by its alpha, so it is added without being scaled by
// alpha again: 64 + 200 * 127 / 255 is 163.6, expected as 163. Cover scales both the colour and
// the alpha: at 127 the exact value is about 181.9, expected as 181. Over a transparent pixel the
// resulting alpha is 129, one above the source's 128.
TEST(CanvasBlenders, PremultipliedBlendRoundsAsPromised) {
    const BlendCase cases[] = {
        {"half-transparent over grey, full cover", {200, 200, 200, 255}, 64, 64, 64, 128, 255, {163, 163, 163, 255}},
        {"half-transparent over grey, cover 127", {200, 200, 200, 255}, 64, 64, 64, 128, 127, {181, 181, 181, 255}},
        {"transparent leaves the pixel", {1, 2, 3, 4}, 0, 0, 0, 0, 255, {1, 2, 3, 4}},
        {"opaque copies", {1, 2, 3, 4}, 9, 8, 7, 255, 255, {7, 8, 9, 255}},
        {"alpha of a transparent destination", {0, 0, 0, 0}, 64, 64, 64, 128, 255, {64, 64, 64, 129}},
    };
    for (const auto& c : cases) {
        auto p = bytes(c.dst);
        CBlenderPremultiplied::blend_pix(p.data(), c.r, c.g, c.b, c.a, c.cover);
        EXPECT_EQ(px(p), c.expected) << c.what;
    }
}

// The operator is held as a plain int so that the table can also carry a number that names no
// operator, such as 99.
struct OpCase {
    const char* what;
    int op;
    Px dst;              // b, g, r, a
    unsigned r, g, b, a; // premultiplied source
    unsigned cover;
    Px expected;
};

// The three channels differ in many rows so that a swapped red and blue shows up: plus adds source
// blue 40 to 100 and source red 20 to 10, giving 140 and 30. Fractions are dropped in screen, 100
// + 100 - 100 * 100 / 255 = 160.8 to 160, and in color-dodge, 100 * 255 / (255 - 128) = 200.8 to
// 200.
TEST(CanvasBlenders, CompositingOperatorsFollowTheirFormulas) {
    const OpCase cases[] = {
        {"clear", Tovik::kCompClear, {10, 20, 30, 255}, 1, 2, 3, 255, 255, {0, 0, 0, 0}},
        {"src", Tovik::kCompSrc, {10, 20, 30, 255}, 1, 2, 3, 100, 255, {3, 2, 1, 100}},
        {"dst", Tovik::kCompDst, {10, 20, 30, 255}, 1, 2, 3, 100, 255, {10, 20, 30, 255}},
        {"src-over opaque", Tovik::kCompSrcOver, {10, 20, 30, 255}, 1, 2, 3, 255, 255, {3, 2, 1, 255}},
        {"src-over half", Tovik::kCompSrcOver, {255, 255, 255, 255}, 128, 0, 0, 128, 255, {127, 127, 255, 255}},
        {"dst-over keeps an opaque destination",
         Tovik::kCompDstOver,
         {10, 20, 30, 255},
         90,
         90,
         90,
         255,
         255,
         {10, 20, 30, 255}},
        {"src-in takes the destination alpha", Tovik::kCompSrcIn, {0, 0, 0, 0}, 90, 90, 90, 255, 255, {0, 0, 0, 0}},
        {"dst-out removes under an opaque source",
         Tovik::kCompDstOut,
         {10, 20, 30, 255},
         0,
         0,
         0,
         255,
         255,
         {0, 0, 0, 0}},
        {"plus saturates", Tovik::kCompPlus, {128, 128, 128, 255}, 255, 255, 255, 255, 255, {255, 255, 255, 255}},
        {"plus adds", Tovik::kCompPlus, {100, 50, 10, 255}, 20, 30, 40, 255, 255, {140, 80, 30, 255}},
        {"minus floors at zero", Tovik::kCompMinus, {100, 50, 10, 255}, 20, 30, 40, 255, 255, {60, 20, 0, 255}},
        {"multiply by white keeps",
         Tovik::kCompMultiply,
         {100, 50, 10, 255},
         255,
         255,
         255,
         255,
         255,
         {100, 50, 10, 255}},
        {"screen with white gives white",
         Tovik::kCompScreen,
         {128, 128, 128, 255},
         255,
         255,
         255,
         255,
         255,
         {255, 255, 255, 255}},
        {"screen of two greys",
         Tovik::kCompScreen,
         {100, 100, 100, 255},
         100,
         100,
         100,
         255,
         255,
         {160, 160, 160, 255}},
        {"color-dodge brightens",
         Tovik::kCompColorDodge,
         {100, 100, 100, 255},
         128,
         128,
         128,
         255,
         255,
         {200, 200, 200, 255}},
        {"color-dodge with white saturates",
         Tovik::kCompColorDodge,
         {100, 100, 100, 255},
         255,
         255,
         255,
         255,
         255,
         {255, 255, 255, 255}},
        {"darken", Tovik::kCompDarken, {100, 200, 50, 255}, 150, 150, 150, 255, 255, {100, 150, 50, 255}},
        {"lighten", Tovik::kCompLighten, {100, 200, 50, 255}, 150, 150, 150, 255, 255, {150, 200, 150, 255}},
        {"difference", Tovik::kCompDifference, {100, 200, 50, 255}, 150, 150, 150, 255, 255, {50, 50, 100, 255}},
        {"invert with an opaque source",
         Tovik::kCompInvert,
         {100, 200, 50, 255},
         0,
         0,
         0,
         255,
         255,
         {155, 55, 205, 255}},
        {"half cover of plus", Tovik::kCompPlus, {0, 0, 0, 255}, 255, 255, 255, 255, 128, {128, 128, 128, 255}},
        {"an unknown operator leaves the pixel", 99, {1, 2, 3, 4}, 255, 255, 255, 255, 255, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto p = bytes(c.dst);
        Tovik::compositePixel(c.op, p.data(), c.r, c.g, c.b, c.a, c.cover);
        EXPECT_EQ(px(p), c.expected) << c.what;
    }
}

TEST(CanvasBlenders, EveryOperatorKeepsChannelsWithinAlphaForPremultipliedInput) {
    // A premultiplied result never has a colour channel above its alpha; sweep a grid of inputs.
    for (int op = 0; op < Tovik::kCompOpCount; ++op) {
        // The bounds s <= sa and d <= da keep both inputs validly premultiplied, which the checked
        // property depends on. The grid holds 13 source and 10 destination pairs, so an operator
        // is tried on 130 combinations.
        for (unsigned sa : {0u, 64u, 200u, 255u})
            for (unsigned da : {0u, 100u, 255u})
                for (unsigned s = 0; s <= sa; s += 51)
                    for (unsigned d = 0; d <= da; d += 50) {
                        std::array<agg::int8u, 4> p{agg::int8u(d), agg::int8u(d), agg::int8u(d), agg::int8u(da)};
                        Tovik::compositePixel(op, p.data(), s, s, s, sa, 255);
                        // Blue, green and red start from equal values, so one channel is compared
                        // on behalf of the three. The extra 1 leaves room for rounding, and the
                        // sum is computed as int, so an alpha of 255 gives 256 instead of wrapping
                        // to 0.
                        EXPECT_LE(p[0], p[3] + 1)
                            << "operator " << op << " s " << s << "/" << sa << " d " << d << "/" << da;
                    }
    }
}

// A buffer cleared with a transparent colour holds colours above their alpha; every operator
// must take such pixels (and unpremultiplied sources) without faulting, and colour burn
// saturates where its quotient has no bound.
TEST(CanvasBlenders, OperatorsTakePixelsWithColourAboveAlpha) {
    for (int op = 0; op < Tovik::kCompOpCount; ++op) {
        // Unlike the grid above, colour and alpha vary independently here, which includes full
        // colour at alpha 0 and colour 0, the values that could become a zero divisor.
        for (unsigned sc : {0u, 1u, 200u, 255u})
            for (unsigned sa : {0u, 1u, 128u, 255u})
                for (unsigned dc : {0u, 90u, 255u})
                    for (unsigned da : {0u, 60u, 255u}) {
                        std::array<agg::int8u, 4> p{agg::int8u(dc), agg::int8u(dc), agg::int8u(dc), agg::int8u(da)};
                        // The result is not compared; the call has to return for each combination.
                        Tovik::compositePixel(op, p.data(), sc, sc, sc, sa, 255);
                    }
    }
    // With source colour 0 the burn has nothing to divide by, and the channels end at 255. Alpha
    // still follows the usual union, 128 + 60 - 128 * 60 / 255 = 158, so colour may stay above
    // alpha when the input already broke that rule.
    std::array<agg::int8u, 4> p{200, 200, 200, 60}; // b, g, r, a
    Tovik::compositePixel(Tovik::kCompColorBurn, p.data(), 0, 0, 0, 128, 255);
    EXPECT_EQ(px(p), (Px{255, 255, 255, 158}));
}

} // namespace
