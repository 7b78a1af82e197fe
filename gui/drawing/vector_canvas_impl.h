// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas's implementation, seen only by the drawing sources. Rasterising, scanlines, spans,
// image filters and path converters are AGG's; the canvas owns its state, the order of its steps,
// its blenders and its glyph pipeline.

#include "gui/drawing/blenders.h"
#include "gui/drawing/canvas_image.h"
#include "gui/drawing/glyph_engine.h"
#include "gui/drawing/gradient_table.h"
#include "gui/drawing/lcd_pixfmt.h"
#include "gui/drawing/pixfmt_premultiplied.h"
#include "gui/drawing/pixfmt_straight.h"
#include "gui/drawing/vector_canvas.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_font_cache_manager.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_trans_affine.h>

#include <cstdint>
#include <string_view>

// Setters mostly record state, and the drawing calls turn it into pixels by loading an outline
// into m_ras and rendering its scanlines through one of the renderer bases. Which base is used
// depends on the kind of source and on the blend mode.
class CVectorCanvasImpl : public CVectorCanvasTypes {
public:
    CVectorCanvasImpl();
    ~CVectorCanvasImpl();
    // The renderers and path converters refer to sibling members, so a copied canvas would go on
    // drawing through the original's members.
    CVectorCanvasImpl(const CVectorCanvasImpl&) = delete;
    CVectorCanvasImpl& operator=(const CVectorCanvasImpl&) = delete;

    // Surface and state.
    void attach(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::int32_t stride);
    void attachBuffer(const CanvasImage& image);
    CanvasImage getBuffer() const;
    void setClipBox(double x1, double y1, double x2, double y2);
    void clearAll(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void setBlendMode(Tovik::ECompOp mode);
    Tovik::ECompOp getBlendMode() const { return m_blendMode; }
    // Affects transformImage only; blendImageRect and copyImage do not read it.
    void setImageBlendMode(Tovik::ECompOp mode) { m_imageBlendMode = mode; }
    // Stored as given, without the master alpha.
    void setImageBlendColor(agg::rgba8 color) { m_imageBlendColor = color; }
    // Colours and gradients take the factor in when they are set, whereas clearAll and
    // blendImageRect read it when they draw. Set it before choosing colours.
    void setMasterAlpha(double alpha) { m_masterAlpha = alpha; }
    double getMasterAlpha() const { return m_masterAlpha; }
    void setFillColor(std::uint32_t packed);
    void setFillColor(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void setLineColor(std::uint32_t packed);
    void setLineColor(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void noFill();
    void noLine();
    // Returns the colour with the master alpha already applied. After a gradient has been set it
    // returns opaque black, 0xFF000000, not one of the gradient's colours.
    std::uint32_t getFillColor() const { return pack(m_fillColor); }
    std::uint32_t getLineColor() const { return pack(m_lineColor); }
    void setLineWidth(double width);
    double getLineWidth() const { return m_lineWidth; }
    void alignPoint(double& x, double& y) const;

    // Transformation, applied after the operations already in it (in device space).
    void resetTransformations();
    void translate(double dx, double dy);
    void rotateAround(double x, double y, double angle);
    const agg::trans_affine& transformation() const { return m_transform; }
    // Converts a length, not a position, so translation has no effect on it.
    double worldToScreen(double s) const;
    // Returns 0 when the transformation cannot be inverted.
    double screenToWorld(double s) const;

    // Path in user units; the transformation applies when it is rendered.
    void resetPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePolygon();
    void drawPath(EDrawMode mode);
    const agg::path_storage& path() const { return m_path; }

    // Shapes: each replaces the path and renders it.
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double x1, double y1, double x2, double y2);
    void drawRoundedRect(double x1, double y1, double x2, double y2, double radius);
    void drawRoundedRectCorners(double x1, double y1, double x2, double y2, double r1, double r2, double r3, double r4);
    void drawEllipse(double cx, double cy, double rx, double ry);
    void drawArc(double cx, double cy, double rx, double ry, double start, double sweep);

    // Gradients and patterns.
    void fillLinearGradient(double x1, double y1, double x2, double y2, std::uint32_t c1, std::uint32_t c2,
                            double profile);
    void fillLinearGradient3(double x1, double y1, double x2, double y2, std::uint32_t c1, std::uint32_t c2,
                             std::uint32_t c3);
    void fillRadialGradient(double x, double y, double r, std::uint32_t c1, std::uint32_t c2, double profile);
    // While on, the pattern replaces the colour in every pass of drawPath, but a pass is still
    // skipped when its colour has alpha 0.
    void setPatternFill(bool on) { m_patternOn = on; }
    void setPatternImage(const CanvasImage& image);
    // Shifts the tiling in device pixels; the transformation has no influence on it.
    void setPatternOffset(int x, int y);
    // Goes back to kSolid whenever a plain fill colour is set or the fill is switched off.
    EGradient getGradientKind() const { return m_gradientKind; }

    // Text.
    void setFont(const char* faceName, const unsigned char* faceData, unsigned faceSize, double height, ETextMode mode,
                 double angle);
    double getFontHeight() const { return m_fontHeight; }
    void setTextAlignment(EAlignX x, EAlignY y);
    void setFontEmbolden(double width);
    void setFontCondense(double divisor);
    double textWidth(std::string_view text);
    void drawText(double x, double y, std::string_view text, bool truncate = false, double extraDx = 0.0,
                  double extraDy = 0.0);
    CGlyphEngine& glyphEngine() { return m_engine; }

    // Images (premultiplied sources).
    void setImageFilter(EImageFilter kind);
    EImageFilter getImageFilter() const { return m_imageFilter; }
    // Matches the current filter except after nearest was chosen, when it still holds the previous
    // filter's weights.
    const agg::image_filter_lut& filterTable() const { return m_filterLut; }
    void transformImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double dx1, double dy1, double dx2,
                        double dy2);
    // Source corners are inclusive. The alpha is combined with the master alpha and used as cover
    // for the whole rectangle.
    void blendImageRect(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y, unsigned alpha);
    void blendImage(const CanvasImage& image, double x, double y, unsigned alpha);
    void copyImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y);

    // The renderer clip box in pixels (inclusive), as the shape renderers see it.
    agg::rect_i clipBoxPixels() const { return m_baseStraight.clip_box(); }
    // Here x counts LCD columns, three to a pixel, while y counts ordinary rows.
    agg::rect_i clipBoxLcd() const { return m_baseLcd.clip_box(); }

private:
    using PixfmtStraight = CPixfmtStraight;
    using PixfmtComp = agg::pixfmt_custom_blend_rgba<Tovik::CCompOpAdaptorStraight, agg::rendering_buffer>;
    using PixfmtPre = Tovik::CPixfmtPremultiplied;
    using PixfmtCompPre = Tovik::CPixfmtCompositePremultiplied;
    using BaseStraight = agg::renderer_base<PixfmtStraight>;
    using BaseComp = agg::renderer_base<PixfmtComp>;
    using BasePre = agg::renderer_base<PixfmtPre>;
    using BaseCompPre = agg::renderer_base<PixfmtCompPre>;
    using BaseLcd = agg::renderer_base<CLcdPixfmt>;
    using CurvedPath = agg::conv_curve<agg::path_storage>;
    using StrokedPath = agg::conv_stroke<CurvedPath>;
    using FillSource = agg::conv_transform<CurvedPath>;
    using StrokeSource = agg::conv_transform<StrokedPath>;
    using FontCache = agg::font_cache_manager<CGlyphEngine>;

    static std::uint32_t pack(const agg::rgba8& c);
    agg::rgba8 scaled(unsigned r, unsigned g, unsigned b, unsigned a) const;
    agg::rgba8 unpackScaled(std::uint32_t packed) const;
    void resetRendererClips();
    // Replaces the path but does not render it. The array reference makes the compiler insist on
    // exactly four radii.
    void setRoundedRectPath(double x1, double y1, double x2, double y2, const double (&radii)[4]);

    // Renders what the rasteriser (or a glyph's scanlines) holds with the fill paint or a colour.
    template <class Source, class Scanline>
    void renderPaint(Source& source, Scanline& sl, const agg::rgba8& color, bool gradient);
    template <class Source, class Scanline, class Base>
    void renderPaintOn(Source& source, Scanline& sl, Base& base, const agg::rgba8& color, bool gradient);
    // Expects the shape to be in m_ras already, as renderPass does.
    void renderPattern();
    void renderPass(const agg::rgba8& color, bool gradient);

    // Defined in the image source, so it can only be instantiated from there.
    template <class Base, class Accessor> void renderImageSpans(Base& base, Accessor& source, agg::trans_affine& mtx);
    template <class Base>
    void blendFromImage(Base& base, const CanvasImage& image, const agg::rect_i& src, double x, double y,
                        unsigned cover);

    double glyphAscent();
    bool usesLcdPen() const { return m_textMode == kTextLcd; }

    // Describes the caller's pixels without owning them, so the buffer must stay alive while the
    // canvas draws. It is declared first because the pixel formats below are constructed on it,
    // and members are initialised in declaration order.
    agg::rendering_buffer m_rbuf;
    // The pixel formats are different ways of writing to the same buffer: straight or
    // premultiplied, plain or compositing, and LCD.
    PixfmtStraight m_pixStraight;
    PixfmtComp m_pixComp;
    PixfmtPre m_pixPre;
    PixfmtCompPre m_pixCompPre;
    CLcdPixfmt m_pixLcd;
    // Each base has a clip box of its own, so a change of clipping has to reach all five;
    // setClipBox and resetRendererClips do this.
    BaseStraight m_baseStraight;
    BaseComp m_baseComp;
    BasePre m_basePre;
    BaseCompPre m_baseCompPre;
    BaseLcd m_baseLcd;
    // Kept between draws so that its memory is reused instead of being allocated for every shape.
    agg::span_allocator<agg::rgba8> m_spanAlloc;
    agg::scanline_u8 m_sl;
    // Shared by all shape drawing. Outlines add up in it, so every user resets it before adding a
    // path.
    agg::rasterizer_scanline_aa<> m_ras;

    // The box as the caller gave it, neither rounded, sorted nor cut to the buffer.
    double m_clipX1 = 0, m_clipY1 = 0, m_clipX2 = 0, m_clipY2 = 0;
    Tovik::ECompOp m_blendMode = Tovik::kPlainAlphaBlend;
    Tovik::ECompOp m_imageBlendMode = kImageBlendNone;
    // Its alpha fades transformed images: 255 leaves them unchanged and 0 makes them fully
    // transparent.
    agg::rgba8 m_imageBlendColor{0, 0, 0, 0};
    double m_masterAlpha = 1.0;
    // Fill and line colours are stored with the master alpha already multiplied in; alpha 0 means
    // that the pass is skipped.
    agg::rgba8 m_fillColor{255, 255, 255, 255};
    agg::rgba8 m_lineColor{0, 0, 0, 255};
    CGradientTable m_gradientTable;
    // Cap and join are also held by m_stroked, which is what shapes the outline, so both copies
    // have to be changed together.
    int m_lineCap = agg::round_cap;
    int m_lineJoin = agg::round_join;
    EGradient m_gradientKind = kSolid;
    // Maps device pixels back to gradient space. It is computed when the gradient is set and does
    // not follow later transformations.
    agg::trans_affine m_gradientMatrix;
    // Start and end distance of the gradient in the space of m_gradientMatrix: the setters store 0
    // and the line's length or the converted radius.
    double m_gradientD1 = 0.0;
    double m_gradientD2 = 100.0;
    double m_textAngle = 0.0;
    EAlignX m_alignX = kAlignLeft;
    EAlignY m_alignY = kAlignTop;
    int m_hinting = CGlyphEngine::kFontHinting;
    double m_fontHeight = 0.0;
    ETextMode m_textMode = kTextLcd;
    // Nearest holds only until the first attach, which selects bilinear.
    EImageFilter m_imageFilter = kFilterNearest;
    agg::image_filter_lut m_filterLut;
    double m_lineWidth = 1.0;
    // Holds user units, with curves still unflattened, so a change of transformation needs no new
    // path.
    agg::path_storage m_path;
    // Has to be declared before the converters below, which are constructed with a reference to
    // it.
    agg::trans_affine m_transform;
    // First link of the chain: the path is flattened, optionally stroked and then transformed. The
    // links refer to each other, so edits to the path or the transformation show up at the next
    // render without rebuilding anything.
    CurvedPath m_curved;
    // Stroking comes before the transformation, so line widths are in user units and the finished
    // outline is transformed as a whole.
    StrokedPath m_stroked;
    FillSource m_fillSource;
    StrokeSource m_strokeSource;
    // Declared before m_fontCache, which is constructed on it and must be destroyed first.
    CGlyphEngine m_engine;
    FontCache m_fontCache;
    // What getBuffer reports; written only by attach.
    CanvasImage m_attached;
    bool m_patternOn = false;
    CanvasImage m_pattern;
    // Kept unreduced and possibly negative, because the pattern's size may still change before it
    // is drawn.
    int m_patternOffsetX = 0;
    int m_patternOffsetY = 0;
    double m_embolden = 0.0;
    double m_condense = 1.0;
};
