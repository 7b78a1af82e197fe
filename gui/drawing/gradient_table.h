// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 256-entry colour tables behind the canvas's gradient fills. They are computed once per
// gradient call; AGG's gradient span generator then only looks entries up.

#include <agg_color_rgba.h>

#include <array>

class CGradientTable {
public:
    static constexpr int kSize = 256;

    // Two colours with a profile: the blend band is 254 × profile entries wide around the middle.
    void setTwoColor(agg::rgba8 c1, agg::rgba8 c2, double profile, double masterAlpha);
    // Three colours, c1 → c2 over the first half and c2 → c3 over the second.
    void setThreeColor(agg::rgba8 c1, agg::rgba8 c2, agg::rgba8 c3, double masterAlpha);

    // The colour-function interface of agg::span_gradient.
    static constexpr unsigned size() { return kSize; }
    const agg::rgba8& operator[](unsigned i) const { return m_entries[i]; }

    // c1 + ((c2 − c1) × t) / 256 per channel, rounded toward minus infinity, t in 0…256.
    static agg::rgba8 blend(agg::rgba8 c1, agg::rgba8 c2, int t);
    // The colour's alpha scaled by the master alpha, low 8 bits of the truncated product.
    static agg::rgba8 scaleAlpha(agg::rgba8 c, double masterAlpha);

private:
    std::array<agg::rgba8, kSize> m_entries{};
};
