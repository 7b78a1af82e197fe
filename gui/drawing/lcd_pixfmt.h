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
        SubpixelWalk walk(m_rbuf->row_ptr(y), x, c);
        for (unsigned i = 0; i < len; ++i)
            walk.blendAndStep(cover);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
        SubpixelWalk walk(m_rbuf->row_ptr(y), x, c);
        for (unsigned i = 0; i < len; ++i)
            walk.blendAndStep(covers[i]);
    }

    // Subpixel s lies in pixel s / 3; s mod 3 picks red, green or blue.
    static void blendSubpixel(agg::int8u* row, int s, const color_type& c, unsigned k) {
        const int stripe = s % 3;
        blendByte(row + (s / 3) * 4 + kByteOfStripe[stripe], stripeColour(c, stripe), c.a, k);
    }

private:
    static constexpr int kByteOfStripe[3] = {2, 1, 0}; // BGRA memory order

    static unsigned stripeColour(const color_type& c, int stripe) {
        return stripe == 0 ? c.r : (stripe == 1 ? c.g : c.b);
    }
    static void blendByte(agg::int8u* p, unsigned colour, unsigned alpha, unsigned k) {
        const unsigned a = ((k + 1) * alpha) >> 8;
        *p = agg::int8u((a * colour + (256 - a) * *p) >> 8);
    }

    // Consecutive subpixels of a row from s on: the pixel and stripe advance together, so a span
    // needs no division per subpixel.
    class SubpixelWalk {
    public:
        SubpixelWalk(agg::int8u* row, int s, const color_type& c)
            : m_pixel(row + (s / 3) * 4), m_stripe(s % 3), m_colours{c.r, c.g, c.b}, m_alpha(c.a) {}
        void blendAndStep(unsigned k) {
            blendByte(m_pixel + kByteOfStripe[m_stripe], m_colours[m_stripe], m_alpha, k);
            if (++m_stripe == 3) {
                m_stripe = 0;
                m_pixel += 4;
            }
        }

    private:
        agg::int8u* m_pixel;
        int m_stripe;
        unsigned m_colours[3];
        unsigned m_alpha;
    };

    agg::rendering_buffer* m_rbuf;
};
