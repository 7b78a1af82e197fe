// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CDrawContext: what every view draws through. It keeps the drawing offset, pen, colours, line
// width, draw mode, clip and font, and turns the toolkit's rectangle-and-style calls into
// operations of the vector canvas. A context borrows its frame's canvas and offscreen bitmap, or
// one handed to it (a bitmap's own), or else makes and owns a pair of its own. One pass of drawing
// on the interface thread; released through its reference count.

#include "gui/drawing/tovik_base_object.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/drawing/win32_bitmap.h"

class CVectorCanvas;

namespace Tovik {

class CFontDesc;

// What a context needs of the frame it draws for; the frame of the views layer implements it.
class IDrawContextFrame {
public:
    virtual ~IDrawContextFrame() = default;
    // The frame's size rectangle in view coordinates.
    virtual void getViewSize(CRect& size) const = 0;
    // The frame's canvas and offscreen bitmap, or null before they exist.
    virtual CVectorCanvas* getFrameCanvas() = 0;
    virtual CWin32Bitmap* getOffscreenBitmap() = 0;
    // The platform window's size rectangle; false while the frame has no window.
    virtual bool getPlatformWindowSize(CRect& size) const = 0;
};

class CDrawContext : public CBaseObject {
public:
    enum EStyle { kDrawStroked = 0, kDrawFilled = 1, kDrawFilledAndStroked = 2 };
    enum EAlign { kLeftText = 0, kCenterText = 1, kRightText = 2 };
    static constexpr int kAdditiveMode = 4;

    CDrawContext(IDrawContextFrame* frame, void* systemContext, void* window);
    // A context over a canvas and bitmap it borrows, with the state of a new frameless context;
    // the canvas keeps its own settings until a setter is used.
    CDrawContext(CVectorCanvas* canvas, CWin32Bitmap* bitmap);
    ~CDrawContext() override;

    void setCanvas(CVectorCanvas* canvas);
    CVectorCanvas* getCanvas() const { return m_canvas; }
    CWin32Bitmap* getBitmap() const { return m_bitmap; }
    IDrawContextFrame* getFrame() const { return m_frame; }

    const CPoint& getOffset() const { return m_offset; }
    void setOffset(const CPoint& offset) { m_offset = offset; }
    const CPoint& getGlobalOffset() const { return m_globalOffset; }
    void setGlobalOffset(const CPoint& offset) { m_globalOffset = offset; }

    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    void drawLine(double x1, double y1, double x2, double y2);
    void drawPolygon(const CPoint* points, int count, int style, bool closed, bool align);
    void drawRect(const CRect& rect, int style);
    void drawRoundRect(const CRect& rect, float radius, int style);
    void drawRoundRectCorners(const CRect& rect, float r1, float r2, float r3, float r4, int style);
    void drawArc(const CRect& rect, float startAngle, float sweepAngle, int style);
    void drawEllipse(const CRect& rect, int style);

    void setLineWidth(double width);
    double getLineWidth() const { return m_lineWidth; }
    void clear();
    void clearWithColor(const CColor& color);
    void setDrawMode(int mode);
    int getDrawMode() const { return m_drawMode; }

    void setClipRect(const CRect& rect);
    void resetClipRect();
    // The clip in canvas coordinates (offset included).
    const CRect& getClipRect() const { return m_clip; }

    void setFillColor(const CColor& color);
    const CColor& getFillColor() const { return m_fillColor; }
    void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return m_frameColor; }
    void setFontColor(const CColor& color) { m_fontColor = color; }
    const CColor& getFontColor() const { return m_fontColor; }

    // Selects a description with a size (0 keeps the description's) and a style.
    void setFont(CFontDesc* font, double& size, int& style);
    CFontDesc* getFont() const { return m_font; }
    double getFontSize() const { return m_fontSize; }
    double getStringWidth(const char* text);
    void drawString(const char* text, const CRect& rect, bool useFontColor, int align);
    void drawStringMultiLine(const char* text, const CRect& rect, bool useFontColor, int align);

    // Pulls colours toward grey in bitmap pixels (no offset, no clip).
    void desaturateRect(const CRect& rect, float amount);
    // The same with channel weights, inside the clip.
    void desaturateRectWeighted(const CRect& rect, float amount, float redWeight, float greenWeight, float blueWeight);

    // Copies the whole bitmap to a device context (the context's own when none is given).
    void copyToDevice(IDeviceContext* device = nullptr);
    void* getWindow() const { return m_window; }

private:
    void frameSize(CRect& size) const;
    void freeOwned();
    void applyStyle(int style);
    void selectCanvasFont();
    // One line of text into a rectangle: clip, anchor, colours, restore.
    void drawStringLine(const char* text, std::size_t length, const CRect& rect, bool useFontColor, int align);
    void desaturate(CRect area, float amount, float wr, float wg, float wb);

    CPoint m_offset;
    CPoint m_globalOffset;
    void* m_systemContext = nullptr;
    void* m_window = nullptr;
    IDrawContextFrame* m_frame = nullptr;
    CFontDesc* m_font = nullptr;
    double m_fontSize = 0.0;
    CColor m_fontColor;
    CColor m_frameColor;
    CColor m_fillColor;
    CPoint m_pen;
    double m_lineWidth = 0.0;
    int m_drawMode = 3;
    CRect m_clip;
    CVectorCanvas* m_canvas = nullptr;
    CWin32Bitmap* m_bitmap = nullptr;
    bool m_owned = false;
};

} // namespace Tovik
