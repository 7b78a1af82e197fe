// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fill paint of the canvas, shared by shapes and grey text: a solid colour or the fill
// gradient, on the plain or the compositing renderer base. Only the canvas's sources include it.

#include "gui/drawing/vector_canvas_impl.h"

#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <cmath>

// A transformation with an inverse; a singular one maps nothing back into user space.
inline bool isInvertible(const agg::trans_affine& m) {
    const double det = m.determinant();
    return std::isfinite(det) && std::fabs(det) > 1e-300;
}

template <class Source, class Scanline, class Base>
void CVectorCanvasImpl::renderPaintOn(Source& source, Scanline& sl, Base& base, const agg::rgba8& color,
                                      bool gradient) {
    using Interpolator = agg::span_interpolator_linear<>;
    if (gradient && m_gradientKind == kLinear) {
        Interpolator inter(m_gradientMatrix);
        agg::gradient_x func;
        agg::span_gradient<agg::rgba8, Interpolator, agg::gradient_x, CGradientTable> gen(inter, func, m_gradientTable,
                                                                                          m_gradientD1, m_gradientD2);
        agg::render_scanlines_aa(source, sl, base, m_spanAlloc, gen);
    } else if (gradient && m_gradientKind == kRadial) {
        Interpolator inter(m_gradientMatrix);
        agg::gradient_circle func;
        agg::span_gradient<agg::rgba8, Interpolator, agg::gradient_circle, CGradientTable> gen(
            inter, func, m_gradientTable, m_gradientD1, m_gradientD2);
        agg::render_scanlines_aa(source, sl, base, m_spanAlloc, gen);
    } else {
        agg::render_scanlines_aa_solid(source, sl, base, color);
    }
}

template <class Source, class Scanline>
void CVectorCanvasImpl::renderPaint(Source& source, Scanline& sl, const agg::rgba8& color, bool gradient) {
    if (m_blendMode == Tovik::kPlainAlphaBlend)
        renderPaintOn(source, sl, m_baseStraight, color, gradient);
    else
        renderPaintOn(source, sl, m_baseComp, color, gradient);
}
