// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CVectorCanvas is the software renderer under the whole editor: anti-aliased paths, strokes,
// gradients, pattern fills, TrueType text and images drawn into a caller-owned 32-bit BGRA
// buffer. The draw context and every bitmap own one canvas each; a canvas is used by one thread
// at a time. The rasteriser behind it (AGG) stays in the drawing sources: this header names only
// our own types, so the views that draw compile without it.

#include "gui/drawing/canvas_image.h"
#include "gui/drawing/canvas_types.h"
#include "gui/drawing/comp_op.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CVectorCanvasImpl;

class CVectorCanvas : public CVectorCanvasTypes {
public:
    CVectorCanvas();
    ~CVectorCanvas();
    CVectorCanvas(const CVectorCanvas&) = delete;
    CVectorCanvas& operator=(const CVectorCanvas&) = delete;

    // Surface and state.
    void attach(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::int32_t stride);
    void attachBuffer(const CanvasImage& image);
    CanvasImage getBuffer() const;
    void setClipBox(double x1, double y1, double x2, double y2);
    void clearAll(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void setBlendMode(Tovik::ECompOp mode);
    Tovik::ECompOp getBlendMode() const;
    void setImageBlendMode(Tovik::ECompOp mode);
    // Packed as the fill colour is: red in the low byte, alpha in the high one.
    void setImageBlendColor(std::uint32_t packed);
    void setMasterAlpha(double alpha);
    double getMasterAlpha() const;
    void setFillColor(std::uint32_t packed);
    void setFillColor(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void setLineColor(std::uint32_t packed);
    void setLineColor(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void noFill();
    void noLine();
    std::uint32_t getFillColor() const;
    std::uint32_t getLineColor() const;
    void setLineWidth(double width);
    void alignPoint(double& x, double& y) const;

    // Transformation, applied after the operations already in it (in device space).
    void resetTransformations();
    void translate(double dx, double dy);
    void rotateAround(double x, double y, double angle);

    // Path in user units; the transformation applies when it is rendered.
    void resetPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePolygon();
    void drawPath(EDrawMode mode);
    unsigned pathVertexCount() const;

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
    void setPatternFill(bool on);
    void setPatternImage(const CanvasImage& image);
    void setPatternOffset(int x, int y);

    // Text.
    void setFont(const char* faceName, const unsigned char* faceData, unsigned faceSize, double height, ETextMode mode,
                 double angle);
    double getFontHeight() const;
    void setTextAlignment(EAlignX x, EAlignY y);
    void setFontEmbolden(double width);
    void setFontCondense(double divisor);
    double textWidth(std::string_view text);
    void drawText(double x, double y, std::string_view text, bool truncate = false, double extraDx = 0.0,
                  double extraDy = 0.0);

    // Images (premultiplied sources).
    void setImageFilter(EImageFilter kind);
    EImageFilter getImageFilter() const;
    void transformImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double dx1, double dy1, double dx2,
                        double dy2);
    void blendImageRect(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y, unsigned alpha);
    void blendImage(const CanvasImage& image, double x, double y, unsigned alpha);
    void copyImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y);

    // The renderer clip box in pixels (inclusive), as the shape renderers see it.
    PixelBox clipBoxPixels() const;

private:
    std::unique_ptr<CVectorCanvasImpl> m_impl;
};
