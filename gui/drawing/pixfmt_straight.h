// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape renderer's pixel format: AGG's alpha-blending BGRA format with our straight blender,
// and solid spans that store opaque fully covered stretches as whole words. Solid fills are most
// of what the editor draws, so this is its hottest loop.

#include "gui/drawing/blenders.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <cstring>

class CPixfmtStraight : public agg::pixfmt_alpha_blend_rgba<Tovik::CBlenderStraight, agg::rendering_buffer> {
public:
    using Base = agg::pixfmt_alpha_blend_rgba<Tovik::CBlenderStraight, agg::rendering_buffer>;
    using Base::Base;

    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
        if (c.a == 0)
            return;
        agg::int8u* p = pix_ptr(x, y);
        if (c.a == 255 && cover == 255) {
            Tovik::fillPixels(p, packed(c), len);
            return;
        }
        for (unsigned i = 0; i < len; ++i, p += 4)
            Tovik::CBlenderStraight::blend_pix(p, c.r, c.g, c.b, c.a, cover);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
        if (c.a == 0)
            return;
        agg::int8u* p = pix_ptr(x, y);
        if (c.a != 255) {
            Tovik::blendTranslucentSpan(p, c.r, c.g, c.b, c.a, covers, len);
            return;
        }
        // An opaque colour: the fully covered stretches (a shape's inside) are stored whole,
        // the anti-aliased pixels around them blended.
        const std::uint32_t word = packed(c);
        unsigned i = 0;
        while (i < len) {
            if (covers[i] != 255) {
                Tovik::CBlenderStraight::blend_pix(p + 4 * std::size_t(i), c.r, c.g, c.b, c.a, covers[i]);
                ++i;
                continue;
            }
            const unsigned end = Tovik::fullCoverRunEnd(covers, i + 1, len);
            Tovik::fillPixels(p + 4 * std::size_t(i), word, end - i);
            i = end;
        }
    }

private:
    static std::uint32_t packed(const color_type& c) {
        const agg::int8u bytes[4] = {c.b, c.g, c.r, c.a};
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    }
};
