// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's image operations: filtered transformed draws, blends at a point and raw copies.
#include "gui/drawing/vector_canvas_impl.h"

#include "gui/drawing/vector_canvas_paint.h"

#include <agg_image_accessors.h>
#include <agg_span_converter.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>

namespace {

// Filter kinds 1…9 in order; kind 0 (nearest) needs no table.
using FilterSetter = void (*)(agg::image_filter_lut&);
// The true argument normalises the table, so the weights at each subpixel position add up to
// exactly one; otherwise rounding would slightly lighten or darken flat areas.
template <class Filter> void computeFilter(agg::image_filter_lut& lut) {
    lut.calculate(Filter(), true);
}

// A filter's place here is its kind minus one, so the order must stay that of the enum: kind 3
// picks entry 2, Hermite.
constexpr FilterSetter kFilters[] = {
    computeFilter<agg::image_filter_bilinear>,    computeFilter<agg::image_filter_hanning>,
    computeFilter<agg::image_filter_hermite>,     computeFilter<agg::image_filter_quadric>,
    computeFilter<agg::image_filter_bicubic>,     computeFilter<agg::image_filter_catrom>,
    computeFilter<agg::image_filter_spline16>,    computeFilter<agg::image_filter_spline36>,
    computeFilter<agg::image_filter_blackman144>,
};

// Images read opaque black outside their edges.
const agg::rgba8 kOutsideImage(0, 0, 0, 255);

// The tint step of transformed images: an optional compositing operator with the image blend
// colour, then a scale of every channel by that colour's alpha.
struct CImageBlendStep {
    // kImageBlendNone switches the operator off; the fade by the colour's alpha still applies.
    int mode;
    agg::rgba8 color;

    // The span converter calls this before rendering, so it has to exist even though there is
    // nothing to set up.
    void prepare() {}
    void generate(agg::rgba8* span, int, int, unsigned len) const {
        const bool composite = mode != CVectorCanvasImpl::kImageBlendNone;
        // Alpha 255 must skip the fade, because the shift below would turn a channel of 255 into
        // 254.
        const bool fade = color.a < 255;
        if (!composite && !fade)
            return;
        for (unsigned i = 0; i < len; ++i) {
            agg::rgba8& c = span[i];
            if (composite) {
                // The operator works on bytes in the buffer's order, blue first, so the channels
                // are swapped on the way in and back again afterwards.
                agg::int8u px[4] = {c.b, c.g, c.r, c.a};
                // Alpha and cover are both passed as 255: the colour's own alpha acts only in the
                // fade that follows.
                Tovik::CCompOpAdaptorClipToDst::blend_pix(unsigned(mode), px, color.r, color.g, color.b, 255, 255);
                c = agg::rgba8(px[2], px[1], px[0], px[3]);
            }
            if (fade) {
                // Premultiplied colour has to shrink together with its alpha, so all four channels
                // are scaled alike. With alpha 128, a channel of 200 becomes 100.
                const unsigned a = color.a;
                c = agg::rgba8((c.r * a) >> 8, (c.g * a) >> 8, (c.b * a) >> 8, (c.a * a) >> 8);
            }
        }
    }
};

// Destination point of the unfiltered operations: the transformed point truncated toward zero,
// kept within a range where pixel offsets cannot overflow.
int devicePixel(double v) {
    // For example 3.9 gives 3 and -0.7 gives 0.
    return int(std::clamp(std::trunc(v), -1e9, 1e9));
}

} // namespace

// Choosing nearest leaves the previous table in place, which does no harm because renderImageSpans
// tests the kind before it looks at the table.
void CVectorCanvasImpl::setImageFilter(EImageFilter kind) {
    m_imageFilter = kind;
    if (kind >= kFilterBilinear && kind <= int(std::size(kFilters)))
        kFilters[kind - 1](m_filterLut);
}

// Fills the shape already held by m_ras with image pixels. The matrix must arrive inverted,
// mapping device pixels to source pixels, since spans are walked in device space.
template <class Base, class Accessor>
void CVectorCanvasImpl::renderImageSpans(Base& base, Accessor& source, agg::trans_affine& mtx) {
    using Interpolator = agg::span_interpolator_linear<>;
    // The interpolator keeps a pointer to the matrix, so the caller's matrix must outlive this
    // call.
    Interpolator inter(mtx);
    CImageBlendStep step{m_imageBlendMode, m_imageBlendColor};
    // Each generator is a different type, hence the generic lambda; the converter runs the tint
    // step over every span the generator produces.
    auto render = [&](auto& gen) {
        agg::span_converter<std::remove_reference_t<decltype(gen)>, CImageBlendStep> conv(gen, step);
        agg::render_scanlines_aa(m_ras, m_sl, base, m_spanAlloc, conv);
    };
    // The kind is tested before the table: nearest and bilinear have generators that need no
    // table, a table of diameter 2 (Hanning, Hermite) takes the 2x2 one, and wider filters take
    // the general one.
    if (m_imageFilter == kFilterNearest) {
        agg::span_image_filter_rgba_nn<Accessor, Interpolator> gen(source, inter);
        render(gen);
    } else if (m_imageFilter == kFilterBilinear) {
        agg::span_image_filter_rgba_bilinear<Accessor, Interpolator> gen(source, inter);
        render(gen);
    } else if (m_filterLut.diameter() == 2) {
        agg::span_image_filter_rgba_2x2<Accessor, Interpolator> gen(source, inter, m_filterLut);
        render(gen);
    } else {
        agg::span_image_filter_rgba<Accessor, Interpolator> gen(source, inter, m_filterLut);
        render(gen);
    }
}

void CVectorCanvasImpl::transformImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double dx1, double dy1,
                                       double dx2, double dy2) {
    // The destination rectangle replaces the current path before the checks below, so the path
    // changes even when nothing is drawn.
    resetPath();
    moveTo(dx1, dy1);
    lineTo(dx2, dy1);
    lineTo(dx2, dy2);
    lineTo(dx1, dy2);
    closePolygon();
    // A source rectangle without area (or an image without pixels) has no map onto the
    // destination: draw nothing rather than invert a singular matrix.
    if (image.empty() || x1 == x2 || y1 == y2)
        return;
    // Three corners fix the map from source to destination. Source 0 to 10 drawn onto 100 to 120
    // scales by 2, so after inversion device x 110 reads source x 5.
    const double parl[6] = {dx1, dy1, dx2, dy1, dx2, dy2};
    agg::trans_affine mtx(double(x1), double(y1), double(x2), double(y2), parl);
    // Appending the canvas transformation extends the map from user units to device pixels. A
    // destination without width or height makes the result singular, and the next test catches it.
    mtx *= m_transform;
    if (!isInvertible(mtx))
        return;
    mtx.invert();

    m_ras.reset();
    m_ras.add_path(m_fillSource);

    agg::rendering_buffer rb(image.data, image.width, image.height, image.stride);
    PixfmtPre pix(rb);
    // Filters wider than one pixel read past the border, and this accessor answers such reads with
    // kOutsideImage instead of touching memory outside the image.
    agg::image_accessor_clip<PixfmtPre> source(pix, kOutsideImage);
    if (m_blendMode == Tovik::kPlainAlphaBlend)
        renderImageSpans(m_basePre, source, mtx);
    else
        renderImageSpans(m_baseCompPre, source, mtx);
}

// Only the anchor point goes through the transformation; the pixels are placed unscaled and
// unrotated.
template <class Base>
void CVectorCanvasImpl::blendFromImage(Base& base, const CanvasImage& image, const agg::rect_i& src, double x, double y,
                                       unsigned cover) {
    double px = x, py = y;
    m_transform.transform(&px, &py);
    // The renderer adds the offset to source coordinates, so the rectangle's own origin is taken
    // off: source column 10 drawn at device 50 needs an offset of 40.
    const int dx = devicePixel(px) - src.x1;
    const int dy = devicePixel(py) - src.y1;
    agg::rendering_buffer rb(image.data, image.width, image.height, image.stride);
    PixfmtPre pix(rb);
    base.blend_from(pix, &src, dx, dy, agg::cover_type(cover));
}

void CVectorCanvasImpl::blendImageRect(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y,
                                       unsigned alpha) {
    // The corners are inclusive, so x1 equal to x2 is a valid rectangle one pixel wide, unlike in
    // transformImage, where it has no area.
    if (image.empty() || x2 < x1 || y2 < y1)
        return;
    const unsigned cover = Tovik::scaleAlpha(alpha, m_masterAlpha);
    const agg::rect_i src(x1, y1, x2, y2);
    if (m_blendMode == Tovik::kPlainAlphaBlend)
        blendFromImage(m_basePre, image, src, x, y, cover);
    else
        blendFromImage(m_baseCompPre, image, src, x, y, cover);
}

void CVectorCanvasImpl::blendImage(const CanvasImage& image, double x, double y, unsigned alpha) {
    if (image.empty())
        return;
    // Inclusive corners: an image 64 pixels wide passes 0 to 63.
    blendImageRect(image, 0, 0, int(image.width) - 1, int(image.height) - 1, x, y, alpha);
}

// Overwrites the destination pixels within the clip box, without reading the blend mode or the
// master alpha.
void CVectorCanvasImpl::copyImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y) {
    if (image.empty() || x2 < x1 || y2 < y1)
        return;
    double px = x, py = y;
    m_transform.transform(&px, &py);
    const agg::rect_i src(x1, y1, x2, y2);
    agg::rendering_buffer rb(image.data, image.width, image.height, image.stride);
    m_baseStraight.copy_from(rb, &src, devicePixel(px) - x1, devicePixel(py) - y1);
}
