// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/blenders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // With premultiplied pixels sc > 0 here, since sum exceeds sa·da. A destination colour above
    // its alpha (a buffer cleared with a transparent colour) gets here with sc = 0: the quotient
    // grows without bound as sc falls, so the channel saturates instead of dividing by zero.
    if (sc == 0)
        return 255;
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

// One compositing step with the operator known at compile time, so that runs inline it.
template <OpFn Op>
[[gnu::always_inline]] inline void compositeWith(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a,
                                                 unsigned cover) {
    using O = agg::order_bgra;
    Px d{p[O::R], p[O::G], p[O::B], p[O::A]};
    const Px before = d;
    Px s{int(r), int(g), int(b), int(a)};
    Op(d, s);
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

template <OpFn Op> void compositeOne(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    compositeWith<Op>(p, r, g, b, a, cover);
}

template <OpFn Op>
[[gnu::flatten]] void compositeRun(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover) {
    using O = agg::order_bgra;
    for (unsigned i = 0; i < len; ++i, dst += 4, src += 4)
        compositeWith<Op>(dst, src[O::R], src[O::G], src[O::B], src[O::A], cover);
}

// Plus treats all four channels alike and keeps them within 0…255 without clamping, so a run
// is a saturating add and a cover mix per byte, sixteen bytes at a time where SSE2 is there.
// Additive cross-fades of pictures take this path.
inline unsigned plusByte(unsigned before, unsigned source, unsigned cover) {
    const unsigned sum = std::min(before + source, 255u);
    return cover >= 255 ? sum : (before * (255 - cover) + sum * cover + 255) >> 8;
}

template <> void compositeRun<opPlus>(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover) {
    const std::size_t bytes = std::size_t(len) * 4;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep16 = _mm_set1_epi16(short(255 - std::min(cover, 255u)));
    const __m128i cover16 = _mm_set1_epi16(short(std::min(cover, 255u)));
    const __m128i round16 = _mm_set1_epi16(255);
    for (; i + 16 <= bytes; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i sum = _mm_adds_epu8(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        __m128i out = sum;
        if (cover < 255) {
            // Every product and sum stays below 65536, so 16-bit lanes hold the exact values.
            auto mix = [&](__m128i before, __m128i after) {
                const __m128i t = _mm_add_epi16(_mm_mullo_epi16(before, keep16), _mm_mullo_epi16(after, cover16));
                return _mm_srli_epi16(_mm_add_epi16(t, round16), 8);
            };
            out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(sum, zero)),
                                   mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(sum, zero)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < bytes; ++i)
        dst[i] = std::uint8_t(plusByte(dst[i], src[i], cover));
}

struct OpEntry {
    void (*pixel)(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover);
    void (*span)(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover);
};

template <std::size_t... I> constexpr std::array<OpEntry, sizeof...(I)> makeOpEntries(std::index_sequence<I...>) {
    return {OpEntry{compositeOne<kOps[I]>, compositeRun<kOps[I]>}...};
}

// Every operator as a single-pixel step and as a run; indexed by ECompOp.
constexpr auto kOpEntries = makeOpEntries(std::make_index_sequence<kCompOpCount>());

// Where the alpha of the pixel at i is, in a BGRA run.
inline std::uint8_t alphaAt(const std::uint8_t* run, unsigned i) {
    return run[4 * std::size_t(i) + agg::order_bgra::A];
}

#if defined(__SSE2__)
// Sixteen BGRA pixels in four registers (named, so that they stay in registers); the alpha
// tests of all of them at once.
struct Block16 {
    __m128i a, b, c, d;

    static __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void put(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static __m128i alphaMask() { return _mm_set1_epi32(int(0xFF000000u)); }

    explicit Block16(const std::uint8_t* p) : a(load(p)), b(load(p + 16)), c(load(p + 32)), d(load(p + 48)) {}
    void store(std::uint8_t* p) const {
        put(p, a);
        put(p + 16, b);
        put(p + 32, c);
        put(p + 48, d);
    }
    bool allOpaque() const {
        const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
        const __m128i m = alphaMask();
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, m), m)) == 0xFFFF;
    }
    bool allTransparent() const {
        const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alphaMask()), _mm_setzero_si128())) == 0xFFFF;
    }
};
#endif

#if defined(__SSE2__)
// CBlenderPremultiplied's step at a cover below 255, for two pixels in 16-bit lanes. Every
// product stays below 65536; the colour sum can pass 255 for colours above their alpha, so it is
// split into its high bytes and a carry and cut to 8 bits as the scalar step's store does.
inline __m128i blendTwoPartial(__m128i d, __m128i s, __m128i coverPlusOne) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i sourceAlpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(sourceAlpha, coverPlusOne), 8);
    const __m128i inv = _mm_sub_epi16(full, scaled);
    const __m128i kept = _mm_mullo_epi16(d, inv);
    const __m128i added = _mm_mullo_epi16(s, coverPlusOne);
    const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(kept, full), _mm_and_si128(added, full)), 8);
    const __m128i colour =
        _mm_and_si128(_mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(kept, 8), _mm_srli_epi16(added, 8)), carry), full);
    const __m128i alpha = _mm_sub_epi16(full, _mm_srli_epi16(_mm_mullo_epi16(inv, _mm_sub_epi16(full, d)), 8));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i blended = _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
    // A pixel whose scaled alpha is 0 (transparent, or faded to nothing) is left as it was.
    const __m128i keep = _mm_cmpeq_epi16(scaled, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended));
}

inline void blendFourPartial(std::uint8_t* dst, const std::uint8_t* src, unsigned cover) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i coverPlusOne = _mm_set1_epi16(short(cover + 1));
    const __m128i d = Block16::load(dst);
    const __m128i s = Block16::load(src);
    const __m128i lo = blendTwoPartial(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), coverPlusOne);
    const __m128i hi = blendTwoPartial(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), coverPlusOne);
    Block16::put(dst, _mm_packus_epi16(lo, hi));
}
#endif

// Copies the opaque pixels from i on as long as they last; returns the first one that is not.
// Loading, testing and storing in one pass keeps the copy as fast as memcpy.
inline unsigned copyOpaqueRun(std::uint8_t* dst, const std::uint8_t* src, unsigned i, unsigned len) {
#if defined(__SSE2__)
    for (; i + 16 <= len; i += 16) {
        const Block16 block(src + 4 * std::size_t(i));
        if (!block.allOpaque())
            break;
        block.store(dst + 4 * std::size_t(i));
    }
#endif
    for (; i < len && alphaAt(src, i) == 255; ++i)
        std::memcpy(dst + 4 * std::size_t(i), src + 4 * std::size_t(i), 4);
    return i;
}

// The first pixel from i on whose alpha is not 0 (or len).
inline unsigned transparentRunEnd(const std::uint8_t* src, unsigned i, unsigned len) {
#if defined(__SSE2__)
    for (; i + 16 <= len; i += 16) {
        if (!Block16(src + 4 * std::size_t(i)).allTransparent())
            break;
    }
#endif
    while (i < len && alphaAt(src, i) == 0)
        ++i;
    return i;
}

} // namespace

void compositePixel(int op, std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    if (op < 0 || op >= kCompOpCount)
        return;
    kOpEntries[std::size_t(op)].pixel(p, r, g, b, a, cover);
}

void compositeSpan(int op, std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover) {
    if (op < 0 || op >= kCompOpCount)
        return;
    kOpEntries[std::size_t(op)].span(dst, src, len, cover);
}

void fillPixels(std::uint8_t* p, std::uint32_t word, unsigned count) {
    unsigned i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(word));
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * std::size_t(i)), four);
#endif
    for (; i < count; ++i)
        std::memcpy(p + 4 * std::size_t(i), &word, 4);
}

unsigned fullCoverRunEnd(const std::uint8_t* covers, unsigned i, unsigned len) {
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi8(char(0xFF));
    for (; i + 16 <= len; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(covers + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(c, full)) != 0xFFFF)
            break;
    }
#endif
    while (i < len && covers[i] == 255)
        ++i;
    return i;
}

void blendTranslucentSpan(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, const std::uint8_t* covers,
                          unsigned len) {
    unsigned i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes. The colour step ((c − d)·α + 256·d) >> 8 is the
    // same sum as (c·α + d·(256 − α)) >> 8, whose two products are split into high bytes and a
    // carry so that nothing passes 16 bits; with α below 255 the blender never takes its
    // opaque shortcut.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(255);
    const __m128i colour = _mm_set_epi16(0, short(r), short(g), short(b), 0, short(r), short(g), short(b));
    const __m128i alpha = _mm_set1_epi16(short(a));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto blendTwo = [&](__m128i d, __m128i coverLanes) {
        const __m128i al = _mm_srli_epi16(_mm_mullo_epi16(alpha, _mm_add_epi16(coverLanes, _mm_set1_epi16(1))), 8);
        const __m128i t1 = _mm_mullo_epi16(colour, al);
        const __m128i t2 = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), al));
        const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(t1, low), _mm_and_si128(t2, low)), 8);
        const __m128i mixed =
            _mm_and_si128(_mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(t1, 8), _mm_srli_epi16(t2, 8)), carry), low);
        const __m128i over = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(al, d), low), 8);
        const __m128i newAlpha = _mm_and_si128(_mm_sub_epi16(_mm_add_epi16(al, d), over), low);
        return _mm_or_si128(_mm_and_si128(alphaLanes, newAlpha), _mm_andnot_si128(alphaLanes, mixed));
    };
    for (; i + 4 <= len; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, covers + i, 4);
        const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(c16, c16);
        std::uint8_t* q = p + 4 * std::size_t(i);
        const __m128i d = Block16::load(q);
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
        Block16::put(q, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < len; ++i)
        CBlenderStraight::blend_pix(p + 4 * std::size_t(i), r, g, b, a, covers[i]);
}

void blendPremultipliedSpan(std::uint8_t* dst, const std::uint8_t* src, unsigned len, unsigned cover) {
    using O = agg::order_bgra;
    if (cover != 255) {
        unsigned i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= len; i += 4)
            blendFourPartial(dst + 4 * std::size_t(i), src + 4 * std::size_t(i), cover);
#endif
        for (; i < len; ++i) {
            const std::uint8_t* s = src + 4 * std::size_t(i);
            if (s[O::A] != 0)
                CBlenderPremultiplied::blend_pix(dst + 4 * std::size_t(i), s[O::R], s[O::G], s[O::B], s[O::A], cover);
        }
        return;
    }
    // Most of the editor's pictures are opaque with transparent margins: opaque stretches are
    // copied whole, transparent ones skipped, and only the pixels between them blended.
    unsigned i = 0;
    while (i < len) {
        i = transparentRunEnd(src, copyOpaqueRun(dst, src, i, len), len);
        if (i < len && alphaAt(src, i) != 255) {
            const std::uint8_t* s = src + 4 * std::size_t(i);
            CBlenderPremultiplied::blend_pix(dst + 4 * std::size_t(i), s[O::R], s[O::G], s[O::B], s[O::A]);
            ++i;
        }
    }
}

} // namespace Tovik
