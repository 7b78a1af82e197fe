// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The image renderers' pixel formats: AGG's BGRA formats with the premultiplied blender and with
// the compositing operators, whose blends from another BGRA image go a row at a time (opaque
// stretches copied whole, the operator chosen once per row) instead of through AGG's per-pixel
// calls. Bitmap blits fill most of every redraw of the editor. Rows that share memory with the
// destination keep AGG's own loop, which walks them in the order that keeps an overlap right.

#include "gui/drawing/blenders.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <type_traits>

namespace Tovik {

// Whether a span of a source image may be handed to the run blenders: same byte layout, and no
// byte shared with the destination span.
template <class Src>
bool isSeparateBgraSpan(const Src&, const std::uint8_t* src, const std::uint8_t* dst, unsigned len) {
    if constexpr (!std::is_same_v<typename Src::order_type, agg::order_bgra> ||
                  !std::is_same_v<typename Src::value_type, agg::int8u> || Src::pix_width != 4) {
        return false;
    } else {
        const std::uintptr_t s = reinterpret_cast<std::uintptr_t>(src);
        const std::uintptr_t d = reinterpret_cast<std::uintptr_t>(dst);
        const std::uintptr_t bytes = std::uintptr_t(len) * 4;
        return s + bytes <= d || d + bytes <= s;
    }
}

// An AGG pixel format whose blends from a separate BGRA image go to a row blender: the plain
// premultiplied one, or the compositing operators' one with the format's current operator.
template <class Base, bool kComposite> class CRowBlendingPixfmt : public Base {
public:
    using Base::Base;

    template <class Src>
    void blend_from(const Src& from, int xdst, int ydst, int xsrc, int ysrc, unsigned len, agg::int8u cover) {
        const auto* src = reinterpret_cast<const std::uint8_t*>(from.pix_value_ptr(xsrc, ysrc));
        if (src == nullptr || len == 0)
            return;
        std::uint8_t* dst = this->pix_ptr(xdst, ydst);
        if (!isSeparateBgraSpan(from, src, dst, len)) {
            Base::blend_from(from, xdst, ydst, xsrc, ysrc, len, cover);
            return;
        }
        if constexpr (kComposite)
            compositeSpan(int(this->comp_op()), dst, src, len, cover);
        else
            blendPremultipliedSpan(dst, src, len, cover);
    }
};

using CPixfmtPremultiplied =
    CRowBlendingPixfmt<agg::pixfmt_alpha_blend_rgba<CBlenderPremultiplied, agg::rendering_buffer>, false>;
using CPixfmtCompositePremultiplied =
    CRowBlendingPixfmt<agg::pixfmt_custom_blend_rgba<CCompOpAdaptorPremultiplied, agg::rendering_buffer>, true>;

} // namespace Tovik
