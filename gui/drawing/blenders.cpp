// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/blenders.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// Working values of one compositing step, wide enough for every intermediate product.
struct Px {
    int r, g, b, a;
};

constexpr int mul(int x, int y) {
    return (x * y + 255) >> 8;
}

using OpFn = void (*)(Px& d, const Px& s);

// A separable blend: f(sc, dc, sa, da) is the colour term over 255 × 255; the alpha is
// sa + da − sa·da for all of them.
template <int (*F)(int sc, int dc, int sa, int da)> void separable(Px& d, const Px& s) {
    d.r = std::clamp(F(s.r, d.r, s.a, d.a), 0, 255);
    d.g = std::clamp(F(s.g, d.g, s.a, d.a), 0, 255);
    d.b = std::clamp(F(s.b, d.b, s.a, d.a), 0, 255);
    d.a = s.a + d.a - mul(s.a, d.a);
}

int multiplyTerm(int sc, int dc, int sa, int da) {
    return (sc * dc + sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
}
int screenTerm(int sc, int dc, int, int) {
    return sc + dc - mul(sc, dc);
}
int overlayTerm(int sc, int dc, int sa, int da) {
    const int rest = sc * (255 - da) + dc * (255 - sa);
    if (2 * dc < da)
        return (2 * sc * dc + rest + 255) >> 8;
    return (sa * da - 2 * (da - dc) * (sa - sc) + rest + 255) >> 8;
}
int hardLightTerm(int sc, int dc, int sa, int da) {
    const int rest = sc * (255 - da) + dc * (255 - sa);
    if (2 * sc < sa)
        return (2 * sc * dc + rest + 255) >> 8;
    return (sa * da - 2 * (da - dc) * (sa - sc) + rest + 255) >> 8;
}
int darkenTerm(int sc, int dc, int sa, int da) {
    return (std::min(sc * da, dc * sa) + sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
}
int lightenTerm(int sc, int dc, int sa, int da) {
    return (std::max(sc * da, dc * sa) + sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
}
int colorDodgeTerm(int sc, int dc, int sa, int da) {
    const int rest = (sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
    if (sc * da + dc * sa >= sa * da)
        return ((sa * da + 255) >> 8) + rest;
    // Only reached with sc < sa, so the divisor is positive.
    return int(long(dc) * sa * sa / (255L * (sa - sc))) + rest;
}
int colorBurnTerm(int sc, int dc, int sa, int da) {
    const int rest = (sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
    const long sum = long(sc) * da + long(dc) * sa;
    if (sum <= long(sa) * da)
        return rest;
    // Only reached with sc > 0, since sum exceeds sa·da.
    return int(long(sa) * (sum - long(sa) * da) / (255L * sc)) + rest;
}
int softLightTerm(int sc, int dc, int sa, int da) {
    const double s = sc / 255.0, d = dc / 255.0, as = sa / 255.0, ad = da / 255.0;
    const double m = ad > 0 ? d / ad : 0.0;
    double f;
    if (2 * s <= as)
        f = d * (as + (2 * s - as) * (1 - m));
    else if (4 * d <= ad)
        f = d * as + ad * (2 * s - as) * (((16 * m - 12) * m + 4) * m - m);
    else
        f = d * as + ad * (2 * s - as) * (std::sqrt(m) - m);
    return int(std::lround((f + s * (1 - ad) + d * (1 - as)) * 255.0));
}
int differenceTerm(int sc, int dc, int sa, int da) {
    return sc + dc - 2 * ((std::min(sc * da, dc * sa) + 255) >> 8);
}
int exclusionTerm(int sc, int dc, int sa, int da) {
    return (sc * da + dc * sa - 2 * sc * dc + sc * (255 - da) + dc * (255 - sa) + 255) >> 8;
}

void opClear(Px& d, const Px&) {
    d = {0, 0, 0, 0};
}
void opSrc(Px& d, const Px& s) {
    d = s;
}
void opDst(Px&, const Px&) {}
void opSrcOver(Px& d, const Px& s) {
    const int s1a = 255 - s.a;
    d.r = s.r + mul(d.r, s1a);
    d.g = s.g + mul(d.g, s1a);
    d.b = s.b + mul(d.b, s1a);
    d.a = s.a + d.a - mul(s.a, d.a);
}
void opDstOver(Px& d, const Px& s) {
    const int d1a = 255 - d.a;
    d.r += mul(s.r, d1a);
    d.g += mul(s.g, d1a);
    d.b += mul(s.b, d1a);
    d.a = s.a + d.a - mul(s.a, d.a);
}
void opSrcIn(Px& d, const Px& s) {
    d = {mul(s.r, d.a), mul(s.g, d.a), mul(s.b, d.a), mul(s.a, d.a)};
}
void opDstIn(Px& d, const Px& s) {
    d = {mul(d.r, s.a), mul(d.g, s.a), mul(d.b, s.a), mul(d.a, s.a)};
}
void opSrcOut(Px& d, const Px& s) {
    const int d1a = 255 - d.a;
    d = {mul(s.r, d1a), mul(s.g, d1a), mul(s.b, d1a), mul(s.a, d1a)};
}
void opDstOut(Px& d, const Px& s) {
    const int s1a = 255 - s.a;
    d = {mul(d.r, s1a), mul(d.g, s1a), mul(d.b, s1a), mul(d.a, s1a)};
}
void opSrcAtop(Px& d, const Px& s) {
    const int s1a = 255 - s.a;
    d.r = (s.r * d.a + d.r * s1a + 255) >> 8;
    d.g = (s.g * d.a + d.g * s1a + 255) >> 8;
    d.b = (s.b * d.a + d.b * s1a + 255) >> 8;
}
void opDstAtop(Px& d, const Px& s) {
    const int d1a = 255 - d.a;
    d.r = (d.r * s.a + s.r * d1a + 255) >> 8;
    d.g = (d.g * s.a + s.g * d1a + 255) >> 8;
    d.b = (d.b * s.a + s.b * d1a + 255) >> 8;
    d.a = s.a;
}
void opXor(Px& d, const Px& s) {
    const int s1a = 255 - s.a, d1a = 255 - d.a;
    d.r = (d.r * s1a + s.r * d1a + 255) >> 8;
    d.g = (d.g * s1a + s.g * d1a + 255) >> 8;
    d.b = (d.b * s1a + s.b * d1a + 255) >> 8;
    d.a = s.a + d.a - ((s.a * d.a + 127) >> 7);
}
void opPlus(Px& d, const Px& s) {
    d = {std::min(d.r + s.r, 255), std::min(d.g + s.g, 255), std::min(d.b + s.b, 255), std::min(d.a + s.a, 255)};
}
void opMinus(Px& d, const Px& s) {
    d.r = std::max(d.r - s.r, 0);
    d.g = std::max(d.g - s.g, 0);
    d.b = std::max(d.b - s.b, 0);
    d.a = 255 - (((255 - s.a) * (255 - d.a) + 255) >> 8);
}
void opContrast(Px& d, const Px& s) {
    const int d2a = d.a >> 1, s2a = s.a >> 1;
    auto channel = [&](int dc, int sc) {
        return std::clamp((((dc - d2a) * ((sc - s2a) * 2 + 255)) >> 8) + d2a, 0, d.a);
    };
    d.r = channel(d.r, s.r);
    d.g = channel(d.g, s.g);
    d.b = channel(d.b, s.b);
}
void opInvert(Px& d, const Px& s) {
    if (s.a == 0)
        return;
    const int s1a = 255 - s.a;
    d.r = (((d.a - d.r) * s.a + 255) >> 8) + mul(d.r, s1a);
    d.g = (((d.a - d.g) * s.a + 255) >> 8) + mul(d.g, s1a);
    d.b = (((d.a - d.b) * s.a + 255) >> 8) + mul(d.b, s1a);
    d.a = s.a + d.a - mul(s.a, d.a);
}
void opInvertRgb(Px& d, const Px& s) {
    if (s.a == 0)
        return;
    const int s1a = 255 - s.a;
    d.r = (((d.a - d.r) * s.r + 255) >> 8) + mul(d.r, s1a);
    d.g = (((d.a - d.g) * s.g + 255) >> 8) + mul(d.g, s1a);
    d.b = (((d.a - d.b) * s.b + 255) >> 8) + mul(d.b, s1a);
    d.a = s.a + d.a - mul(s.a, d.a);
}

// Indexed by ECompOp.
constexpr OpFn kOps[kCompOpCount] = {
    opClear,
    opSrc,
    opDst,
    opSrcOver,
    opDstOver,
    opSrcIn,
    opDstIn,
    opSrcOut,
    opDstOut,
    opSrcAtop,
    opDstAtop,
    opXor,
    opPlus,
    opMinus,
    separable<multiplyTerm>,
    separable<screenTerm>,
    separable<overlayTerm>,
    separable<darkenTerm>,
    separable<lightenTerm>,
    separable<colorDodgeTerm>,
    separable<colorBurnTerm>,
    separable<hardLightTerm>,
    separable<softLightTerm>,
    separable<differenceTerm>,
    separable<exclusionTerm>,
    opContrast,
    opInvert,
    opInvertRgb,
};

} // namespace

void compositePixel(int op, std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    if (op < 0 || op >= kCompOpCount)
        return;
    using O = agg::order_bgra;
    Px d{p[O::R], p[O::G], p[O::B], p[O::A]};
    const Px before = d;
    Px s{int(r), int(g), int(b), int(a)};
    kOps[op](d, s);
    if (cover < 255) {
        // A partial cover mixes the composited result with the untouched pixel.
        const int c = int(cover);
        d.r = (before.r * (255 - c) + d.r * c + 255) >> 8;
        d.g = (before.g * (255 - c) + d.g * c + 255) >> 8;
        d.b = (before.b * (255 - c) + d.b * c + 255) >> 8;
        d.a = (before.a * (255 - c) + d.a * c + 255) >> 8;
    }
    p[O::R] = std::uint8_t(std::clamp(d.r, 0, 255));
    p[O::G] = std::uint8_t(std::clamp(d.g, 0, 255));
    p[O::B] = std::uint8_t(std::clamp(d.b, 0, 255));
    p[O::A] = std::uint8_t(std::clamp(d.a, 0, 255));
}

} // namespace Tovik
