// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The LCD text target: a view of the BGRA buffer three times as wide, one column per colour
// stripe (red, green, blue from left to right). Each covered subpixel blends the matching
// channel of its pixel with the text colour; the alpha byte is left as it was.

#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

class CLcdPixfmt {
public:
    using color_type = agg::rgba8;
    using row_data = agg::rendering_buffer::row_data;

    explicit CLcdPixfmt(agg::rendering_buffer& rb) : m_rbuf(&rb) {}

    unsigned width() const { return m_rbuf->width() * 3; }
    unsigned height() const { return m_rbuf->height(); }

    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
        agg::int8u* row = m_rbuf->row_ptr(y);
        for (unsigned i = 0; i < len; ++i)
            blendSubpixel(row, x + int(i), c, cover);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
        agg::int8u* row = m_rbuf->row_ptr(y);
        for (unsigned i = 0; i < len; ++i)
            blendSubpixel(row, x + int(i), c, covers[i]);
    }

    // Subpixel s lies in pixel s / 3; s mod 3 picks red, green or blue.
    static void blendSubpixel(agg::int8u* row, int s, const color_type& c, unsigned k) {
        static constexpr int kByteOfStripe[3] = {2, 1, 0}; // BGRA memory order
        const int stripe = s % 3;
        agg::int8u* p = row + (s / 3) * 4 + kByteOfStripe[stripe];
        const unsigned colour = stripe == 0 ? c.r : (stripe == 1 ? c.g : c.b);
        const unsigned a = ((k + 1) * c.a) >> 8;
        *p = agg::int8u((a * colour + (256 - a) * *p) >> 8);
    }

private:
    agg::rendering_buffer* m_rbuf;
};
