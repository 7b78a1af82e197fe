// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/draw_context.h"

#include "gui/drawing/comp_op.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace Tovik {
namespace {

// Turns rectangles, points and text in the caller's coordinates into calls on a vector canvas,
// adding m_offset to shapes, text and clip on the way. Colours, line width, font and clip are
// cached here as well as set on the canvas, so a style that switches off fill or line can be
// undone from the cache. The canvas and bitmap are either borrowed or created here, and m_owned
// decides whether they are deleted. Text goes line by line through one routine that narrows the
// clip and puts it back. Desaturation bypasses the canvas's drawing calls and edits its pixels
// directly.
const CRect kFramelessClip(0, 0, 1000, 1000);

// Gives a bitmap dimension of at least 1: NaN, negatives and 0.4 become 1, while 640.9 becomes
// 640. The cap at 1e6 comes before the cast, because converting an out-of-range double to int is
// undefined.
int toSize(double v) {
    const double t = std::trunc(v);
    return (std::isnan(t) || t < 1.0) ? 1 : int(std::min(t, 1e6));
}

void setLine(CVectorCanvas& canvas, const CColor& c) {
    canvas.setLineColor(c.red, c.green, c.blue, c.alpha);
}
void setFill(CVectorCanvas& canvas, const CColor& c) {
    canvas.setFillColor(c.red, c.green, c.blue, c.alpha);
}

} // namespace

CDrawContext::CDrawContext(IDrawContextFrame* frame, void* systemContext, void* window)
    : m_systemContext(systemContext), m_window(window), m_frame(frame) {
    // The clip is filled first because the fallback bitmap below takes its size from it.
    frameSize(m_clip);
    CRect windowSize;
    if (m_frame && m_frame->getPlatformWindowSize(windowSize))
        m_globalOffset = CPoint(windowSize.left, windowSize.top);
    if (m_frame) {
        m_canvas = m_frame->getFrameCanvas();
        m_bitmap = m_frame->getOffscreenBitmap();
    }
    // Without a canvas from the frame, a private bitmap and canvas are made. Setting m_owned
    // covers both, and any bitmap pointer taken from the frame is replaced, so a borrowed one is
    // not deleted.
    if (!m_canvas) {
        m_bitmap = new CWin32Bitmap;
        m_bitmap->create(toSize(m_clip.getWidth()), toSize(m_clip.getHeight()));
        m_canvas = new CVectorCanvas;
        // The row size is negated to pass a negative stride, which CanvasImage reads as rows lying
        // bottom-up.
        m_canvas->attach(m_bitmap->getBits(), std::uint32_t(m_bitmap->getWidth()), std::uint32_t(m_bitmap->getHeight()),
                         -m_bitmap->getRowBytes());
        m_owned = true;
    }
    m_frameColor = kColorWhite;
    setLine(*m_canvas, m_frameColor);
    m_lineWidth = 1.0;
    m_canvas->setLineWidth(m_lineWidth);
    m_fillColor = kColorBlack;
    setFill(*m_canvas, m_fillColor);
    m_fontColor = kColorWhite;
    m_font = defaultFontDesc();
    // defaultFontDesc() hands out one process-wide object, so this call acts on the description
    // that other users of the default font hold too.
    m_font->setStyle(0);
    m_fontSize = m_font->getSize();
    selectCanvasFont();
    m_drawMode = 0;
    m_canvas->setBlendMode(kPlainAlphaBlend);
}

// Borrows both pointers. The frameless clip is only cached here and is not sent to the canvas.
CDrawContext::CDrawContext(CVectorCanvas* canvas, CWin32Bitmap* bitmap) : m_canvas(canvas), m_bitmap(bitmap) {
    m_clip = kFramelessClip;
}

CDrawContext::~CDrawContext() {
    freeOwned();
}

// The canvas goes before the bitmap whose bits it was attached to. Borrowed pointers are only
// dropped, and since everything ends up null, a second call does nothing.
void CDrawContext::freeOwned() {
    if (m_owned) {
        delete m_canvas;
        delete m_bitmap;
    }
    m_canvas = nullptr;
    m_bitmap = nullptr;
    m_owned = false;
}

// The new canvas is borrowed, and the bitmap pointer is cleared too, so copyToDevice then returns
// without blitting. Cached colours, width, font and clip are not sent to the new canvas here.
void CDrawContext::setCanvas(CVectorCanvas* canvas) {
    freeOwned();
    m_canvas = canvas;
}

void CDrawContext::frameSize(CRect& size) const {
    if (m_frame)
        m_frame->getViewSize(size);
    else
        size = kFramelessClip;
}

void CDrawContext::moveTo(const CPoint& point) {
    // The pen is stored with the offset already added, so a later change of m_offset does not move
    // the start of the next line.
    m_pen = CPoint(point.x + m_offset.x, point.y + m_offset.y);
}

void CDrawContext::lineTo(const CPoint& point) {
    const CPoint to(point.x + m_offset.x, point.y + m_offset.y);
    if (m_canvas)
        m_canvas->drawLine(m_pen.x, m_pen.y, to.x, to.y);
    // The pen advances even without a canvas, which keeps chained calls consistent.
    m_pen = to;
}

void CDrawContext::drawLine(double x1, double y1, double x2, double y2) {
    if (m_canvas)
        m_canvas->drawLine(x1 + m_offset.x, y1 + m_offset.y, x2 + m_offset.x, y2 + m_offset.y);
}

// Needs a canvas; callers check first. Colours are sent again each time because an earlier style
// may have left the canvas with noLine or noFill. An unknown style leaves the canvas as it is.
void CDrawContext::applyStyle(int style) {
    switch (style) {
    case kDrawFilledAndStroked:
        setFill(*m_canvas, m_fillColor);
        setLine(*m_canvas, m_frameColor);
        break;
    case kDrawFilled:
        m_canvas->noLine();
        setFill(*m_canvas, m_fillColor);
        break;
    case kDrawStroked:
        m_canvas->noFill();
        setLine(*m_canvas, m_frameColor);
        break;
    default:
        break;
    }
}

void CDrawContext::drawPolygon(const CPoint* points, int count, int style, bool closed, bool align) {
    if (count <= 0 || !points || !m_canvas)
        return;
    CVectorCanvas& c = *m_canvas;
    // Starting and ending with an empty path keeps leftovers out of this polygon and this polygon
    // out of later paths.
    c.resetPath();
    CPoint first = points[0];
    if (align)
        c.alignPoint(first.x, first.y);
    c.moveTo(first.x + m_offset.x, first.y + m_offset.y);
    for (int i = 0; i < count; ++i) {
        double x = points[i].x + m_offset.x, y = points[i].y + m_offset.y;
        if (align)
            c.alignPoint(x, y);
        c.lineTo(x, y);
    }
    if (closed)
        c.closePolygon();
    if (style == kDrawFilledAndStroked)
        c.drawPath(CVectorCanvas::kFillAndStroke);
    else if (style == kDrawFilled)
        c.drawPath(CVectorCanvas::kFill);
    else if (style == kDrawStroked)
        c.drawPath(CVectorCanvas::kStroke);
    c.resetPath();
}

void CDrawContext::drawRect(const CRect& r, int style) {
    if (!m_canvas)
        return;
    applyStyle(style);
    m_canvas->drawRectangle(r.left + m_offset.x, r.top + m_offset.y, r.right + m_offset.x, r.bottom + m_offset.y);
}

void CDrawContext::drawRoundRect(const CRect& r, float radius, int style) {
    if (!m_canvas)
        return;
    applyStyle(style);
    m_canvas->drawRoundedRect(r.left + m_offset.x, r.top + m_offset.y, r.right + m_offset.x, r.bottom + m_offset.y,
                              radius);
}

void CDrawContext::drawRoundRectCorners(const CRect& r, float r1, float r2, float r3, float r4, int style) {
    if (!m_canvas)
        return;
    applyStyle(style);
    double x1 = r.left + m_offset.x, y1 = r.top + m_offset.y;
    double x2 = r.right + m_offset.x, y2 = r.bottom + m_offset.y;
    // The corners are aligned after the offset is added, so the snapping applies to the final
    // canvas position.
    m_canvas->alignPoint(x1, y1);
    m_canvas->alignPoint(x2, y2);
    m_canvas->drawRoundedRectCorners(x1, y1, x2, y2, r1, r2, r3, r4);
}

void CDrawContext::drawArc(const CRect& r, float startAngle, float sweepAngle, int style) {
    if (!m_canvas)
        return;
    applyStyle(style);
    const double toRadians = std::numbers::pi / 180.0;
    // The canvas wants a centre and radii: a rectangle from x 10 to 30 gives centre 20 and radius
    // 10. Angles arrive in degrees and leave in radians.
    m_canvas->drawArc(r.left + r.getWidth() * 0.5 + m_offset.x, r.top + r.getHeight() * 0.5 + m_offset.y,
                      r.getWidth() * 0.5, r.getHeight() * 0.5, startAngle * toRadians, sweepAngle * toRadians);
}

void CDrawContext::drawEllipse(const CRect& r, int style) {
    if (!m_canvas)
        return;
    applyStyle(style);
    m_canvas->drawEllipse(r.left + r.getWidth() * 0.5 + m_offset.x, r.top + r.getHeight() * 0.5 + m_offset.y,
                          r.getWidth() * 0.5, r.getHeight() * 0.5);
}

void CDrawContext::setLineWidth(double width) {
    m_lineWidth = width;
    if (m_canvas)
        m_canvas->setLineWidth(width);
}

void CDrawContext::clear() {
    if (m_canvas)
        m_canvas->clearAll(0, 0, 0, 0);
}

void CDrawContext::clearWithColor(const CColor& c) {
    if (m_canvas)
        m_canvas->clearAll(c.red, c.green, c.blue, c.alpha);
}

void CDrawContext::setDrawMode(int mode) {
    m_drawMode = mode;
    if (m_canvas)
        m_canvas->setBlendMode(mode == kAdditiveMode ? kCompPlus : kPlainAlphaBlend);
}

void CDrawContext::setClipRect(const CRect& rect) {
    // m_clip holds canvas coordinates: with an offset of 10, a left edge of 5 is stored as 15.
    // Code that feeds it back into this method must subtract the offset first.
    m_clip = rect;
    m_clip.offset(m_offset.x, m_offset.y);
    if (m_canvas)
        m_canvas->setClipBox(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
}

void CDrawContext::resetClipRect() {
    CRect size;
    frameSize(size);
    setClipRect(size);
}

void CDrawContext::setFillColor(const CColor& color) {
    // Without a canvas the cached colour stays unchanged too, unlike the line width and draw mode,
    // which are remembered regardless.
    if (!m_canvas)
        return;
    m_fillColor = color;
    setFill(*m_canvas, color);
}

void CDrawContext::setFrameColor(const CColor& color) {
    if (!m_canvas)
        return;
    m_frameColor = color;
    setLine(*m_canvas, color);
}

// Uses m_fontSize, so the size must be settled before this call. If the description yields no face
// data, the canvas keeps its previous font.
void CDrawContext::selectCanvasFont() {
    if (!m_font || !m_canvas)
        return;
    const unsigned char* data = nullptr;
    int length = 0;
    m_font->getFaceData(data, length);
    if (data && length > 0)
        m_canvas->setFont(m_font->getFaceName(), data, unsigned(length), m_fontSize, m_font->getTextRenderMode(), 0.0);
}

void CDrawContext::setFont(CFontDesc* font, double& size, int& style) {
    if (!m_canvas || !font)
        return;
    m_font = font;
    m_font->setStyle(style);
    // A size of 0 means the description's own size. Any other size is also written into the
    // description, which may be shared with other contexts.
    if (size != 0.0) {
        m_font->setSize(size);
        m_fontSize = size;
    } else {
        m_fontSize = m_font->getSize();
    }
    selectCanvasFont();
}

double CDrawContext::getStringWidth(const char* text) {
    if (!m_canvas || !text)
        return 0.0;
    return m_canvas->textWidth(text);
}

void CDrawContext::drawStringLine(const char* text, std::size_t length, const CRect& rect, bool useFontColor,
                                  int align) {
    CVectorCanvas& c = *m_canvas;
    // Taken back to the caller's coordinates, because setClipRect adds the offset again both for
    // the narrowed area and for the restore at the end.
    CRect saved = m_clip;
    saved.offset(-m_offset.x, -m_offset.y);
    CRect area = rect;
    area.bound(saved);
    area.bottom -= 1.0;
    setClipRect(area);
    if (area.left < area.right && area.top < area.bottom) {
        // The position comes from the full rectangle, not the clipped area, so partly hidden text
        // is cut off rather than shifted.
        const double y = rect.top + (rect.bottom - rect.top) * 0.5;
        double x = rect.left;
        CVectorCanvas::EAlignX canvasAlign = CVectorCanvas::kAlignLeft;
        if (align == kCenterText) {
            x = rect.left + (rect.right - rect.left) * 0.5;
            canvasAlign = CVectorCanvas::kAlignCenter;
        } else if (align == kRightText) {
            x = rect.right;
            canvasAlign = CVectorCanvas::kAlignRight;
        }
        c.setTextAlignment(canvasAlign, CVectorCanvas::kAlignMiddle);
        const std::uint32_t fill = c.getFillColor(), line = c.getLineColor();
        if (useFontColor) {
            setFill(c, m_fontColor);
            setLine(c, m_fontColor);
        }
        c.drawText(x + m_offset.x, y + m_offset.y, std::string_view(text, length), false, 0.0, 0.0);
        if (useFontColor) {
            // The packed words already carry the master alpha; restore them unscaled.
            const double master = c.getMasterAlpha();
            c.setMasterAlpha(1.0);
            c.setFillColor(fill);
            c.setLineColor(line);
            c.setMasterAlpha(master);
        }
    }
    setClipRect(saved);
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool useFontColor, int align) {
    if (!text || !m_canvas)
        return;
    drawStringLine(text, std::strlen(text), rect, useFontColor, align);
}

void CDrawContext::drawStringMultiLine(const char* text, const CRect& rect, bool useFontColor, int align) {
    if (!text || !m_canvas)
        return;
    const std::size_t total = std::strlen(text);
    // A trailing newline counts as one more, empty line, which affects the vertical centring.
    const int lines = 1 + int(std::count(text, text + total, '\n'));
    const int t = int(m_canvas->getFontHeight());
    if (t < 1)
        return;
    // With height 50 and line height 12, four lines fit. Three lines leave 14 spare and start 7
    // below the top; five lines start at the top and only the first four are drawn.
    const int fit = int(rect.getHeight() / t);
    int drawn = lines;
    double top = rect.top;
    if (fit < lines) {
        drawn = fit;
    } else {
        const float shift = float(rect.getHeight() - double(lines) * t);
        top = rect.top + shift * 0.5;
    }
    // Each box is two units taller than the line step, so neighbouring boxes overlap; bounding it
    // to rect keeps the last one inside.
    CRect line(rect.left, top, rect.right, top + t + 2);
    const char* p = text;
    for (int i = 0; i < drawn; ++i) {
        const char* end = std::find(p, text + total, '\n');
        CRect area = line;
        area.bound(rect);
        drawStringLine(p, std::size_t(end - p), area, useFontColor, align);
        // Skips the newline, but stays on the terminator after the last line.
        p = end < text + total ? end + 1 : end;
        line.offset(0, t);
    }
}

namespace {

// One BGRA pixel pulled toward its weighted grey; alpha is kept.
void desaturateOne(std::uint8_t* p, float amount, float wr, float wg, float wb) {
    // With unit weights, blue 30, green 60 and red 90 sum to 180, so grey is 60. An amount of 0.5
    // then gives 45, 60 and 75.
    const double sum = double(wr * p[2] + wg * p[1] + wb * p[0]);
    const int grey = std::min(255, int(sum * (1.0 / 3.0)));
    for (int ch = 0; ch < 3; ++ch)
        p[ch] = std::uint8_t(std::clamp(float(p[ch]) + (float(grey) - float(p[ch])) * amount, 0.0f, 255.0f));
}

#if defined(__SSE2__)
// The same for four pixels, channel by channel across the pixels: every float and double
// operation is the one step above, in the same order, so the bytes come out the same.
void desaturateFour(std::uint8_t* p, float amount, float wr, float wg, float wb) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
    __m128 px[4] = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)),
                    _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero))};
    _MM_TRANSPOSE4_PS(px[0], px[1], px[2], px[3]); // now b, g, r, a of the four pixels
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(wr), px[2]), _mm_mul_ps(_mm_set1_ps(wg), px[1])),
                                  _mm_mul_ps(_mm_set1_ps(wb), px[0]));
    const __m128d third = _mm_set1_pd(1.0 / 3.0);
    // A register holds two doubles, so the four greys are computed in two halves, truncating as
    // the int cast does.
    const __m128i greyLo = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(sum), third));
    const __m128i greyHi = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(sum, sum)), third));
    __m128i grey = _mm_unpacklo_epi64(greyLo, greyHi);
    const __m128i cap = _mm_set1_epi32(255);
    // SSE2 has no minimum for signed 32-bit integers, so the cap at 255 is built from a comparison
    // and masks.
    const __m128i over = _mm_cmpgt_epi32(grey, cap);
    grey = _mm_or_si128(_mm_and_si128(over, cap), _mm_andnot_si128(over, grey));
    const __m128 greyF = _mm_cvtepi32_ps(grey);
    const __m128 k = _mm_set1_ps(amount);
    // Stops before px[3], so alpha returns unchanged.
    for (int ch = 0; ch < 3; ++ch) {
        const __m128 v = _mm_add_ps(px[ch], _mm_mul_ps(_mm_sub_ps(greyF, px[ch]), k));
        px[ch] = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    }
    _MM_TRANSPOSE4_PS(px[0], px[1], px[2], px[3]); // back to one pixel per register
    // Truncates like the scalar byte cast. The values already lie in 0 to 255, so the saturating
    // packs do not alter them.
    const __m128i p01 = _mm_packs_epi32(_mm_cvttps_epi32(px[0]), _mm_cvttps_epi32(px[1]));
    const __m128i p23 = _mm_packs_epi32(_mm_cvttps_epi32(px[2]), _mm_cvttps_epi32(px[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(p01, p23));
}
#endif

} // namespace

void CDrawContext::desaturate(CRect area, float amount, float wr, float wg, float wb) {
    if (!m_canvas)
        return;
    // The canvas's descriptor maps rows from the visual top, whichever way the bitmap stores them.
    const CanvasImage image = m_canvas->getBuffer();
    if (image.empty())
        return;
    area.normalize();
    area.bound(CRect(0, 0, image.width, image.height));
    // Both the width and the left edge truncate, so a row never runs past the right edge: 1.5 to 4
    // gives width 2 from column 1.
    const int width = int(area.right - area.left);
    const int x0 = int(area.left);
    for (int y = int(area.top); y < area.bottom; ++y) {
        std::uint8_t* p = image.row(std::uint32_t(y)) + x0 * 4;
        int x = 0;
#if defined(__SSE2__)
        // A width of 10 takes two groups of four, then two single pixels.
        for (; x + 4 <= width; x += 4, p += 16)
            desaturateFour(p, amount, wr, wg, wb);
#endif
        for (; x < width; ++x, p += 4)
            desaturateOne(p, amount, wr, wg, wb);
    }
}

void CDrawContext::desaturateRect(const CRect& rect, float amount) {
    // Equal weights make the grey a plain average. Unlike the weighted variant, this one is
    // limited by the image alone, not by m_clip.
    desaturate(rect, amount, 1.0f, 1.0f, 1.0f);
}

void CDrawContext::desaturateRectWeighted(const CRect& rect, float amount, float redWeight, float greenWeight,
                                          float blueWeight) {
    CRect area = rect;
    area.normalize();
    area.bound(m_clip);
    desaturate(area, amount, redWeight, greenWeight, blueWeight);
}

void CDrawContext::copyToDevice(IDeviceContext* device) {
    if (!m_bitmap)
        return;
    // A null device falls back to the system context given at construction, which must then really
    // point to an IDeviceContext, since the cast from void* checks nothing.
    IDeviceContext* target = device ? device : static_cast<IDeviceContext*>(m_systemContext);
    m_bitmap->blit(target, nullptr, nullptr);
}

} // namespace Tovik
