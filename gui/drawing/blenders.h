// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas's pixel arithmetic: the straight and premultiplied alpha blenders and the 28
// compositing operators, as structs that AGG's pixel formats take as template arguments.
// The operator numbers are ours (see ECompOp) and are mapped by name, never by AGG's enum,
// and every formula rounds the way the canvas promises its callers (8-bit integer steps).

#include "gui/drawing/comp_op.h"

#include <agg_color_rgba.h>
#include <agg_pixfmt_rgba.h>

#include <cmath>
#include <cstdint>

namespace Tovik {

// An alpha scaled by the canvas's master alpha: the low 8 bits of the truncated product.
inline agg::int8u scaleAlpha(unsigned alpha, double master) {
    return agg::int8u(static_cast<unsigned long>(static_cast<long>(std::trunc(double(alpha) * master))) & 0xFF);
}

// One compositing step on one BGRA pixel: premultiplied source (r, g, b, a) with a cover.
// Unknown operator numbers leave the pixel unchanged.
void compositePixel(int op, std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover);

// The same step over a run of len premultiplied BGRA source pixels into len destination pixels,
// with one cover for all: exactly what compositePixel does pixel by pixel, with the operator
// chosen once per run. The two runs must not overlap.
void compositeSpan(int op, std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover);

// Premultiplied BGRA source pixels blended over a run with one cover, as CBlenderPremultiplied
// does pixel by pixel (transparent pixels leave the destination, opaque ones at full cover are
// copied); opaque stretches are copied whole. The two runs must not overlap.
void blendPremultipliedSpan(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover);

// One BGRA word stored into count consecutive pixels: the opaque interior of a solid fill.
void fillPixels(std::uint8_t* p, std::uint32_t word, unsigned count);

// The first cover from i on that is not 255 (or len): where a fully covered stretch ends.
unsigned fullCoverRunEnd(const std::uint8_t* covers, unsigned i, unsigned len);

// A translucent straight colour (alpha below 255) blended over len pixels with one cover each,
// exactly as CBlenderStraight does pixel by pixel.
void blendTranslucentSpan(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, const std::uint8_t* covers,
                          unsigned len);

// Straight (not premultiplied) colours blended into the buffer: the shape and text renderer.
struct CBlenderStraight : agg::conv_rgba_plain<agg::rgba8, agg::order_bgra> {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using calc_type = unsigned;

    static void blend_pix(value_type* p, unsigned cr, unsigned cg, unsigned cb, unsigned alpha, unsigned cover) {
        alpha = (alpha * (cover + 1)) >> 8;
        if (alpha == 255) {
            p[order_type::R] = value_type(cr);
            p[order_type::G] = value_type(cg);
            p[order_type::B] = value_type(cb);
            p[order_type::A] = 255;
            return;
        }
        blend_pix(p, cr, cg, cb, alpha);
    }

    static void blend_pix(value_type* p, unsigned cr, unsigned cg, unsigned cb, unsigned alpha) {
        const int r = p[order_type::R], g = p[order_type::G], b = p[order_type::B], a = p[order_type::A];
        const int al = int(alpha);
        p[order_type::R] = value_type(((int(cr) - r) * al + (r << 8)) >> 8);
        p[order_type::G] = value_type(((int(cg) - g) * al + (g << 8)) >> 8);
        p[order_type::B] = value_type(((int(cb) - b) * al + (b << 8)) >> 8);
        p[order_type::A] = value_type((al + a) - ((al * a + 255) >> 8));
    }
};

// Premultiplied colours blended into the buffer: images and patterns.
struct CBlenderPremultiplied : agg::conv_rgba_pre<agg::rgba8, agg::order_bgra> {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using calc_type = unsigned;

    static void blend_pix(value_type* p, unsigned cr, unsigned cg, unsigned cb, unsigned alpha, unsigned cover) {
        if (cover == 255) {
            blend_pix(p, cr, cg, cb, alpha);
            return;
        }
        const unsigned scaled = (alpha * (cover + 1)) >> 8;
        if (scaled == 0)
            return;
        if (scaled == 255) {
            p[order_type::R] = value_type(cr);
            p[order_type::G] = value_type(cg);
            p[order_type::B] = value_type(cb);
            p[order_type::A] = 255;
            return;
        }
        const unsigned inv = 255 - scaled;
        const unsigned c = cover + 1;
        p[order_type::R] = value_type((p[order_type::R] * inv + cr * c) >> 8);
        p[order_type::G] = value_type((p[order_type::G] * inv + cg * c) >> 8);
        p[order_type::B] = value_type((p[order_type::B] * inv + cb * c) >> 8);
        p[order_type::A] = value_type(255 - ((inv * (255 - p[order_type::A])) >> 8));
    }

    static void blend_pix(value_type* p, unsigned cr, unsigned cg, unsigned cb, unsigned alpha) {
        if (alpha == 0)
            return;
        if (alpha == 255) {
            p[order_type::R] = value_type(cr);
            p[order_type::G] = value_type(cg);
            p[order_type::B] = value_type(cb);
            p[order_type::A] = 255;
            return;
        }
        const unsigned inv = 255 - alpha;
        p[order_type::R] = value_type(((p[order_type::R] * inv) >> 8) + cr);
        p[order_type::G] = value_type(((p[order_type::G] * inv) >> 8) + cg);
        p[order_type::B] = value_type(((p[order_type::B] * inv) >> 8) + cb);
        p[order_type::A] = value_type(255 - ((inv * (255 - p[order_type::A])) >> 8));
    }
};

// Compositing with a straight colour: the colour is premultiplied first.
struct CCompOpAdaptorStraight {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using calc_type = unsigned;

    static void blend_pix(unsigned op, value_type* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
        compositePixel(int(op), p, (r * a + 255) >> 8, (g * a + 255) >> 8, (b * a + 255) >> 8, a, cover);
    }
};

// Compositing with an already premultiplied colour (images).
struct CCompOpAdaptorPremultiplied {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using calc_type = unsigned;

    static void blend_pix(unsigned op, value_type* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
        compositePixel(int(op), p, r, g, b, a, cover);
    }
};

// Premultiplied source clipped to the destination's alpha: the image tint step.
struct CCompOpAdaptorClipToDst {
    static void blend_pix(unsigned op, agg::int8u* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
        const unsigned da = p[agg::order_bgra::A];
        compositePixel(int(op), p, (r * da + 255) >> 8, (g * da + 255) >> 8, (b * da + 255) >> 8, (a * da + 255) >> 8,
                       cover);
    }
};

} // namespace Tovik
