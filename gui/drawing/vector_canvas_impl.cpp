// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/vector_canvas_impl.h"

#include "gui/drawing/vector_canvas_paint.h"

#include <agg_bezier_arc.h>
#include <agg_gamma_functions.h>
#include <agg_image_accessors.h>
#include <agg_rounded_rect.h>
#include <agg_span_pattern_rgba.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The canvas's length conversion uses this literal, not 1/√2 to full precision.
constexpr double kHalfDiagonal = 0.7071068;
// The rounded rectangle's arc approximation: worldToScreen(1) × 2.
constexpr double kDiagonal = 1.4142136;
constexpr double kTwoPi = 6.283185307179586;

// Wraps instead of saturating: 256 becomes 0 and 300 becomes 44.
agg::int8u low8(unsigned v) {
    return agg::int8u(v & 0xFF);
}

// Red sits in the low byte, so 0x80FF0000 is blue 255 at alpha 128. The alpha stays unscaled
// because the gradient tables, which take these colours, receive the master alpha separately.
agg::rgba8 unpackColor(std::uint32_t c) {
    return agg::rgba8(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF);
}

// renderer_base normalises any box it is given; one wholly outside the buffer leaves it empty.
template <class Base> void setEmptyClip(Base& base) {
    base.clip_box(-2, -2, -1, -1);
}

} // namespace

CVectorCanvasImpl::CVectorCanvasImpl()
    : m_pixStraight(m_rbuf), m_pixComp(m_rbuf, Tovik::kCompSrcOver), m_pixPre(m_rbuf),
      m_pixCompPre(m_rbuf, Tovik::kCompSrcOver), m_pixLcd(m_rbuf), m_baseStraight(m_pixStraight), m_baseComp(m_pixComp),
      m_basePre(m_pixPre), m_baseCompPre(m_pixCompPre), m_baseLcd(m_pixLcd), m_curved(m_path), m_stroked(m_curved),
      m_fillSource(m_curved, m_transform), m_strokeSource(m_stroked, m_transform),
      m_engine(CGlyphEngine::kDefaultMaxFaces), m_fontCache(m_engine, CGlyphEngine::kDefaultMaxFaces) {
    // With the non-zero rule, a stroke outline that crosses itself stays solid; the even-odd rule
    // would leave holes at the overlaps.
    m_ras.filling_rule(agg::fill_non_zero);
    // Open paths, such as the one drawArc builds, are closed by the rasteriser when they are
    // filled.
    m_ras.auto_close(true);
    m_ras.gamma(agg::gamma_none());
    // Width, cap and join match the initial values of m_lineWidth, m_lineCap and m_lineJoin, which
    // the converter does not read itself.
    m_stroked.width(1.0);
    m_stroked.line_cap(agg::round_cap);
    m_stroked.line_join(agg::round_join);
    m_filterLut.calculate(agg::image_filter_bilinear(), true);
    // Gives the gradient table defined, fully transparent contents before the first gradient is
    // set.
    m_gradientTable.setTwoColor(agg::rgba8(0, 0, 0, 0), agg::rgba8(0, 0, 0, 0), 1.0, 1.0);
    resetRendererClips();
}

CVectorCanvasImpl::~CVectorCanvasImpl() = default;

// Inverse of the packed setters' byte order. The stored alpha already has the master alpha in it,
// so a colour read back and set again under a master alpha below 1 is scaled a second time.
std::uint32_t CVectorCanvasImpl::pack(const agg::rgba8& c) {
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) | (std::uint32_t(c.a) << 24);
}

// The master alpha is multiplied in when a colour is set, so changing it later leaves colours
// already chosen as they are.
agg::rgba8 CVectorCanvasImpl::scaled(unsigned r, unsigned g, unsigned b, unsigned a) const {
    return agg::rgba8(low8(r), low8(g), low8(b), Tovik::scaleAlpha(a, m_masterAlpha));
}

agg::rgba8 CVectorCanvasImpl::unpackScaled(std::uint32_t packed) const {
    return scaled(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF);
}

void CVectorCanvasImpl::resetRendererClips() {
    // Inclusive last indices: a buffer without pixels gives -1 here and takes the empty-clip
    // branch below.
    const int w = int(m_rbuf.width()) - 1;
    const int h = int(m_rbuf.height()) - 1;
    m_baseStraight.reset_clipping(true);
    m_baseComp.reset_clipping(true);
    m_basePre.reset_clipping(true);
    m_baseCompPre.reset_clipping(true);
    // Sets the clip box directly: the LCD base's width is three times the pixel width.
    if (w < 0 || h < 0)
        setEmptyClip(m_baseLcd);
    else
        m_baseLcd.clip_box(0, 0, 3 * w, h);
}

// Starts a drawing session on a buffer the caller keeps owning. It resets the transformation,
// colours, line style, clip, filter and blend mode, while the path, the pattern and the image
// blend settings carry over from the previous buffer.
void CVectorCanvasImpl::attach(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::int32_t stride) {
    // Null data is treated as a buffer of 0 by 0, whatever size was passed, so that the clips
    // computed below come out empty.
    if (!data)
        width = height = 0;
    m_rbuf.attach(data, width, height, stride);
    // Must follow the attach above, since the clip boxes are derived from the new buffer's size.
    resetRendererClips();
    m_transform.reset();
    setLineWidth(1.0);
    m_fillColor = agg::rgba8(255, 255, 255, Tovik::scaleAlpha(255, m_masterAlpha));
    m_lineColor = agg::rgba8(0, 0, 0, Tovik::scaleAlpha(255, m_masterAlpha));
    m_gradientKind = kSolid;
    m_alignX = kAlignLeft;
    m_alignY = kAlignTop;
    // For a width of 100 the renderers end at pixel 99 after the cut to the buffer, while the
    // rasteriser keeps 100.0, the outer edge of that pixel.
    setClipBox(0, 0, double(width), double(height));
    m_lineCap = agg::round_cap;
    m_lineJoin = agg::round_join;
    m_stroked.line_cap(agg::round_cap);
    m_stroked.line_join(agg::round_join);
    m_engine.flip_y(true);
    setImageFilter(kFilterBilinear);
    m_masterAlpha = 1.0;
    m_ras.gamma(agg::gamma_none());
    // Plain mode sends image draws through m_basePre, so the operator still stored in the
    // compositing formats does not affect them; setBlendMode loads a new one.
    m_blendMode = Tovik::kPlainAlphaBlend;
    m_attached = CanvasImage::make(data, width, height, stride);
}

void CVectorCanvasImpl::attachBuffer(const CanvasImage& image) {
    attach(image.data, image.width, image.height, image.stride);
}

CanvasImage CVectorCanvasImpl::getBuffer() const {
    return CanvasImage::make(m_attached.data, m_attached.width, m_attached.height, m_attached.stride);
}

// Takes device coordinates; the transformation is not applied. The renderers clip to whole pixels,
// while the rasteriser clips the outline itself at the fractional edges.
void CVectorCanvasImpl::setClipBox(double x1, double y1, double x2, double y2) {
    m_clipX1 = x1;
    m_clipY1 = y1;
    m_clipX2 = x2;
    m_clipY2 = y2;
    // Truncation toward zero; a box far outside int range is cut to the buffer anyway.
    auto toInt = [](double v) { return std::isnan(v) ? 0 : int(std::clamp(std::trunc(v), -1e9, 1e9)); };
    int ix1 = toInt(x1), iy1 = toInt(y1), ix2 = toInt(x2), iy2 = toInt(y2);
    // Either pair of opposite corners is accepted.
    if (ix1 > ix2)
        std::swap(ix1, ix2);
    if (iy1 > iy2)
        std::swap(iy1, iy2);
    // renderer_base::clip_box intersects with the buffer and leaves an empty box when nothing is left.
    m_baseStraight.clip_box(ix1, iy1, ix2, iy2);
    m_baseComp.clip_box(ix1, iy1, ix2, iy2);
    m_basePre.clip_box(ix1, iy1, ix2, iy2);
    m_baseCompPre.clip_box(ix1, iy1, ix2, iy2);
    // Reads back the box already cut to the buffer, so the LCD clip is derived from the same
    // limits as the others.
    const agg::rect_i px = m_baseStraight.clip_box();
    if (px.x1 <= px.x2 && px.y1 <= px.y2)
        m_baseLcd.clip_box(3 * px.x1, px.y1, 3 * px.x2, px.y2);
    else
        setEmptyClip(m_baseLcd);
    // Drops any outline gathered under the previous clip box.
    m_ras.reset();
    // Bounded so that the conversion to 1/256 pixel stays within int.
    auto bounded = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e6, 1e6); };
    m_ras.clip_box(bounded(x1), bounded(y1), bounded(x2), bounded(y2));
}

// Writes the whole buffer directly, ignoring the clip box and the blend mode. The colour channels
// are stored as given, not multiplied by the alpha.
void CVectorCanvasImpl::clearAll(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    if (m_rbuf.width() == 0 || m_rbuf.height() == 0)
        return;
    const std::uint32_t a = Tovik::scaleAlpha(alpha & 0xFF, m_masterAlpha);
    // Taking the bytes out by shifts puts blue first in memory on any byte order: opaque red is
    // 0xFFFF0000 and is stored as 0, 0, 255, 255.
    const std::uint32_t word = (a << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
    const agg::int8u bytes[4] = {agg::int8u(word), agg::int8u(word >> 8), agg::int8u(word >> 16),
                                 agg::int8u(word >> 24)};
    // Row 0 is built pixel by pixel, every other row copied from it whole.
    agg::int8u* first = m_rbuf.row_ptr(0);
    const std::size_t rowBytes = std::size_t(m_rbuf.width()) * 4;
    for (std::size_t x = 0; x < rowBytes; x += 4)
        std::memcpy(first + x, bytes, 4);
    // Only the pixel bytes of a row are copied, so padding between rows is left untouched; going
    // through row_ptr also handles a negative stride.
    for (unsigned y = 1; y < m_rbuf.height(); ++y)
        std::memcpy(m_rbuf.row_ptr(int(y)), first, rowBytes);
}

// Both compositing formats need the operator, because images are drawn through the premultiplied
// one.
void CVectorCanvasImpl::setBlendMode(Tovik::ECompOp mode) {
    m_blendMode = mode;
    m_pixComp.comp_op(unsigned(mode));
    m_pixCompPre.comp_op(unsigned(mode));
}

void CVectorCanvasImpl::setFillColor(std::uint32_t packed) {
    m_fillColor = unpackScaled(packed);
    // A plain colour cancels the gradient; without this the old gradient would stay selected.
    m_gradientKind = kSolid;
}

void CVectorCanvasImpl::setFillColor(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    m_fillColor = scaled(red, green, blue, alpha);
    m_gradientKind = kSolid;
}

void CVectorCanvasImpl::setLineColor(std::uint32_t packed) {
    m_lineColor = unpackScaled(packed);
}

void CVectorCanvasImpl::setLineColor(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    m_lineColor = scaled(red, green, blue, alpha);
}

// Alpha 0 makes drawPath skip the fill pass altogether, even when a pattern is switched on.
void CVectorCanvasImpl::noFill() {
    m_fillColor = agg::rgba8(0, 0, 0, 0);
    m_gradientKind = kSolid;
}

void CVectorCanvasImpl::noLine() {
    m_lineColor = agg::rgba8(0, 0, 0, 0);
}

// The width is kept twice: drawPath tests m_lineWidth, while the converter builds the outline from
// its own copy.
void CVectorCanvasImpl::setLineWidth(double width) {
    m_lineWidth = width;
    m_stroked.width(width);
}

// Moves a point to the centre of its device pixel, so that a straight line one pixel wide covers
// one row or column instead of half of two. Without a transformation both 10.2 and 10.9 become
// 10.5. A singular transformation leaves the point unchanged.
void CVectorCanvasImpl::alignPoint(double& x, double& y) const {
    if (!isInvertible(m_transform))
        return;
    double px = x, py = y;
    m_transform.transform(&px, &py);
    px = std::floor(px) + 0.5;
    py = std::floor(py) + 0.5;
    m_transform.inverse_transform(&px, &py);
    x = px;
    y = py;
}

void CVectorCanvasImpl::resetTransformations() {
    m_transform.reset();
}

void CVectorCanvasImpl::translate(double dx, double dy) {
    m_transform *= agg::trans_affine_translation(dx, dy);
}

// Moves the pivot to the origin, rotates and moves it back; the order matters. A quarter turn
// about (1, 1) takes (2, 1) through (1, 0) and (0, 1) to (1, 2). The angle is in radians.
void CVectorCanvasImpl::rotateAround(double x, double y, double angle) {
    m_transform *= agg::trans_affine_translation(-x, -y);
    m_transform *= agg::trans_affine_rotation(angle);
    m_transform *= agg::trans_affine_translation(x, y);
}

// Measures the transformed diagonal from (0, 0) to (s, s). Subtracting the transformed origin
// removes any translation, and the factor turns the diagonal back into a side: untransformed, 10
// gives 14.14 and then 10 again. The sign of s is kept.
double CVectorCanvasImpl::worldToScreen(double s) const {
    double x0 = 0, y0 = 0, x1 = s, y1 = s;
    m_transform.transform(&x0, &y0);
    m_transform.transform(&x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0;
    return (s < 0 ? -1.0 : 1.0) * std::sqrt(dx * dx + dy * dy) * kHalfDiagonal;
}

double CVectorCanvasImpl::screenToWorld(double s) const {
    // A singular transformation has no inverse: nothing drawn through it has a size to convert.
    if (!isInvertible(m_transform))
        return 0.0;
    double x0 = 0, y0 = 0, x1 = s, y1 = s;
    m_transform.inverse_transform(&x0, &y0);
    m_transform.inverse_transform(&x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0;
    return (s < 0 ? -1.0 : 1.0) * std::sqrt(dx * dx + dy * dy) * kHalfDiagonal;
}

void CVectorCanvasImpl::resetPath() {
    m_path.remove_all();
}

void CVectorCanvasImpl::moveTo(double x, double y) {
    m_path.move_to(x, y);
}

void CVectorCanvasImpl::lineTo(double x, double y) {
    m_path.line_to(x, y);
}

void CVectorCanvasImpl::closePolygon() {
    double lx, ly;
    // Only a path that ends in a real vertex is closed, so an empty path or a second call adds
    // nothing. The close flag makes a stroke join its ends instead of capping them.
    if (m_path.total_vertices() && agg::is_vertex(m_path.last_vertex(&lx, &ly)))
        m_path.end_poly(agg::path_flags_close);
}

// Tiles the pattern over the shape held by m_ras, always with the plain premultiplied renderer,
// whatever the blend mode.
void CVectorCanvasImpl::renderPattern() {
    if (m_pattern.empty())
        return; // a pattern without pixels paints nothing (and never divides by its size)
    agg::rendering_buffer rb(m_pattern.data, m_pattern.width, m_pattern.height, m_pattern.stride);
    PixfmtPre pix(rb);
    using Accessor = agg::image_accessor_wrap<PixfmtPre, agg::wrap_mode_repeat, agg::wrap_mode_repeat>;
    Accessor source(pix);
    // Offsets reduced first so that the device coordinate plus the offset stays far from overflow.
    const unsigned ox =
        unsigned(((m_patternOffsetX % int(m_pattern.width)) + int(m_pattern.width)) % int(m_pattern.width));
    // The remainder of a negative number is negative in C++, hence the second step: offset -3 with
    // height 16 gives -3, then 13.
    const unsigned oy =
        unsigned(((m_patternOffsetY % int(m_pattern.height)) + int(m_pattern.height)) % int(m_pattern.height));
    agg::span_pattern_rgba<Accessor> gen(source, ox, oy);
    agg::render_scanlines_aa(m_ras, m_sl, m_basePre, m_spanAlloc, gen);
}

// A pattern takes precedence over both the colour and the gradient, for strokes as well as fills.
void CVectorCanvasImpl::renderPass(const agg::rgba8& color, bool gradient) {
    if (m_patternOn) {
        renderPattern();
        return;
    }
    renderPaint(m_ras, m_sl, color, gradient);
}

// Renders the path without changing it, so it can be drawn again. The fill goes first, leaving the
// stroke on top.
void CVectorCanvasImpl::drawPath(EDrawMode mode) {
    m_ras.reset();
    if (mode == kFill || mode == kFillAndStroke) {
        if (m_fillColor.a != 0) {
            m_ras.reset();
            m_ras.add_path(m_fillSource);
            renderPass(m_fillColor, true);
        }
    }
    if (mode == kStroke || mode == kFillAndStroke) {
        if (m_lineColor.a != 0 && m_lineWidth > 0) {
            // Outlines accumulate in the rasteriser, so without this reset the fill's shape would
            // be painted again along with the stroke.
            m_ras.reset();
            m_ras.add_path(m_strokeSource);
            renderPass(m_lineColor, false);
        }
    }
    // Fills the interior with the line colour and never with the gradient.
    if (mode == kFillWithLineColor && m_lineColor.a != 0) {
        m_ras.reset();
        m_ras.add_path(m_fillSource);
        renderPass(m_lineColor, false);
    }
}

void CVectorCanvasImpl::drawLine(double x1, double y1, double x2, double y2) {
    resetPath();
    moveTo(x1, y1);
    lineTo(x2, y2);
    drawPath(kStroke);
}

void CVectorCanvasImpl::drawRectangle(double x1, double y1, double x2, double y2) {
    resetPath();
    moveTo(x1, y1);
    lineTo(x2, y1);
    lineTo(x2, y2);
    lineTo(x1, y2);
    closePolygon();
    drawPath(kFillAndStroke);
}

// The radii run clockwise on screen from the corner at the smaller x and y. They apply after the
// corners are sorted, so swapped input does not move them.
void CVectorCanvasImpl::setRoundedRectPath(double x1, double y1, double x2, double y2, const double (&r)[4]) {
    resetPath();
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    agg::rounded_rect rr;
    rr.rect(x1, y1, x2, y2);
    rr.radius(r[0], r[0], r[1], r[1], r[2], r[2], r[3], r[3]);
    // Radii too large for the sides are shrunk together: on a 10 by 10 square, four radii of 8
    // become 5.
    rr.normalize_radius();
    double x0 = 0, y0 = 0, xs = 1, ys = 1;
    m_transform.transform(&x0, &y0);
    m_transform.transform(&xs, &ys);
    // Comes to 2 without a transformation and grows with magnification, so enlarged corners get
    // more segments and stay smooth.
    const double scale = std::sqrt((xs - x0) * (xs - x0) + (ys - y0) * (ys - y0)) * kDiagonal;
    // A zero scale would make the arcs degenerate into endless vertices; keep a minimum.
    rr.approximation_scale(scale > 1e-6 ? scale : 1e-6);
    // The rounded rectangle emits its own closing command, so no closePolygon is needed.
    m_path.concat_path(rr);
}

void CVectorCanvasImpl::drawRoundedRect(double x1, double y1, double x2, double y2, double radius) {
    const double r[4] = {radius, radius, radius, radius};
    setRoundedRectPath(x1, y1, x2, y2, r);
    drawPath(kFillAndStroke);
}

void CVectorCanvasImpl::drawRoundedRectCorners(double x1, double y1, double x2, double y2, double r1, double r2,
                                               double r3, double r4) {
    const double r[4] = {r1, r2, r3, r4};
    setRoundedRectPath(x1, y1, x2, y2, r);
    drawPath(kFillAndStroke);
}

// The arc enters the path as Bezier curves, which m_curved flattens when the path is rendered.
void CVectorCanvasImpl::drawEllipse(double cx, double cy, double rx, double ry) {
    resetPath();
    agg::bezier_arc arc(cx, cy, rx, ry, 0.0, kTwoPi);
    m_path.concat_path(arc);
    closePolygon();
    drawPath(kFillAndStroke);
}

// The path stays open: the stroke has two free ends, while the fill is closed along the chord.
// Angles are in radians.
void CVectorCanvasImpl::drawArc(double cx, double cy, double rx, double ry, double start, double sweep) {
    resetPath();
    agg::bezier_arc arc(cx, cy, rx, ry, start, sweep);
    m_path.concat_path(arc);
    drawPath(kFillAndStroke);
}

// Only selects the paint; later fills use it. The transformation is captured here, so changing it
// afterwards does not move the gradient.
void CVectorCanvasImpl::fillLinearGradient(double x1, double y1, double x2, double y2, std::uint32_t c1,
                                           std::uint32_t c2, double profile) {
    m_gradientTable.setTwoColor(unpackColor(c1), unpackColor(c2), profile, m_masterAlpha);
    // Lays the gradient's x axis along the line and then maps it to the device. The inverse gives
    // each pixel its distance along the line: from (10, 0) to (10, 50), pixel (10, 25) yields 25
    // out of 50.
    agg::trans_affine m = agg::trans_affine_rotation(std::atan2(y2 - y1, x2 - x1));
    m *= agg::trans_affine_translation(x1, y1);
    m *= m_transform;
    m.invert();
    m_gradientMatrix = m;
    m_gradientD1 = 0.0;
    m_gradientD2 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // The colours come from the table; this opaque value only gets the fill past drawPath's alpha
    // test.
    m_fillColor = agg::rgba8(0, 0, 0, 255);
    m_gradientKind = kLinear;
}

void CVectorCanvasImpl::fillLinearGradient3(double x1, double y1, double x2, double y2, std::uint32_t c1,
                                            std::uint32_t c2, std::uint32_t c3) {
    fillLinearGradient(x1, y1, x2, y2, c1, c3, 1.0);
    // Must come after the call above, which sets the geometry but also fills the table with just
    // the two end colours.
    m_gradientTable.setThreeColor(unpackColor(c1), unpackColor(c2), unpackColor(c3), m_masterAlpha);
}

// Only the centre is transformed and the radius is converted to a single length, so the gradient
// stays circular under any transformation.
void CVectorCanvasImpl::fillRadialGradient(double x, double y, double r, std::uint32_t c1, std::uint32_t c2,
                                           double profile) {
    m_gradientTable.setTwoColor(unpackColor(c1), unpackColor(c2), profile, m_masterAlpha);
    double cx = x, cy = y;
    m_transform.transform(&cx, &cy);
    m_gradientMatrix = agg::trans_affine_translation(cx, cy);
    m_gradientMatrix.invert();
    m_gradientD1 = 0.0;
    m_gradientD2 = worldToScreen(r);
    m_fillColor = agg::rgba8(0, 0, 0, 255);
    m_gradientKind = kRadial;
}

void CVectorCanvasImpl::setPatternImage(const CanvasImage& image) {
    m_pattern = CanvasImage::make(image.data, image.width, image.height, image.stride);
}

// Any value is accepted, negative ones included; renderPattern reduces it to the tile size.
void CVectorCanvasImpl::setPatternOffset(int x, int y) {
    m_patternOffsetX = x;
    m_patternOffsetY = y;
}
