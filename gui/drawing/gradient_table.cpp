// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/gradient_table.h"

#include "gui/drawing/blenders.h"

#include <cmath>

namespace {

// Builds the 256 gradient colours by interpolating 8-bit channels with a weight t from 0 to 256.
// Each setter applies the master alpha to its end colours before filling the whole table, so the
// interpolated entries already carry it.
agg::int8u channel(int a, int b, int t) {
    return agg::int8u(a + (((b - a) * t) >> 8));
}

} // namespace

agg::rgba8 CGradientTable::blend(agg::rgba8 c1, agg::rgba8 c2, int t) {
    return agg::rgba8(channel(c1.r, c2.r, t), channel(c1.g, c2.g, t), channel(c1.b, c2.b, t), channel(c1.a, c2.a, t));
}

agg::rgba8 CGradientTable::scaleAlpha(agg::rgba8 c, double masterAlpha) {
    c.a = Tovik::scaleAlpha(c.a, masterAlpha);
    return c;
}

void CGradientTable::setTwoColor(agg::rgba8 c1, agg::rgba8 c2, double profile, double masterAlpha) {
    c1 = scaleAlpha(c1, masterAlpha);
    c2 = scaleAlpha(c2, masterAlpha);
    // Profiles far outside ±1 only widen the band past the table; bound them before the cast.
    const double bounded = std::isfinite(profile) ? std::fmax(-1e6, std::fmin(1e6, profile)) : 0.0;
    const int k = int(std::trunc(127.0 * bounded));
    int start = 128 - k;
    int end = 128 + k;
    // A zero or negative profile gives an empty or reversed band. Widening it to one entry makes a
    // hard step and keeps the divisor below from being zero. Profile 0.5 gives k = 63, a band from
    // 65 up to 191 and w = 256 / 126.
    if (end <= start)
        end = start + 1;
    const double w = 256.0 / double(end - start);
    for (int i = 0; i < kSize; ++i) {
        if (i < start)
            m_entries[i] = c1;
        else if (i < end)
            m_entries[i] = blend(c1, c2, int(std::trunc((i - start) * w + 0.5)));
        else
            m_entries[i] = c2;
    }
}

void CGradientTable::setThreeColor(agg::rgba8 c1, agg::rgba8 c2, agg::rgba8 c3, double masterAlpha) {
    c1 = scaleAlpha(c1, masterAlpha);
    c2 = scaleAlpha(c2, masterAlpha);
    c3 = scaleAlpha(c3, masterAlpha);
    // Dividing by 127 lets t reach 256 at entry 127, so entries 127 and 128 are both exactly c2.
    for (int i = 0; i < 128; ++i)
        m_entries[i] = blend(c1, c2, int(std::trunc(i / 127.0 * 256.0 + 0.5)));
    for (int i = 128; i < kSize; ++i)
        m_entries[i] = blend(c2, c3, int(std::trunc((i - 128) / 127.0 * 256.0 + 0.5)));
}
