// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScrollBar: a stand-alone bar for views that scroll their own drawing (a zoomed waveform, an
// envelope). It knows a normalised position (the value, 0 start .. 1 end), the content length
// and its own length, tells its owner of every new position through a callback and may leave
// its drawing to the owner. Not a parameter control: no listener calls, no edit gestures.
// Interface thread.

#include "gui/drawing/tovik_color.h"
#include "gui/views/control.h"
#include "gui/views/scroll_track.h"

namespace Tovik {

class CScrollBar;

class IScrollbarDrawer {
public:
    virtual ~IScrollbarDrawer() = default;
    virtual void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) = 0;
    virtual void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) = 0;
};

class IScrollbarCallBack {
public:
    virtual ~IScrollbarCallBack() = default;
    virtual void onScrollPosition(CScrollBar* bar, float value) = 0;
};

class CScrollBar : public CControl {
public:
    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 110; }
        void create() override;

        int32_t orientation = kHorizontal;
        IScrollbarCallBack* callback = nullptr;
        IScrollbarDrawer* drawer = nullptr;
        float scrollLeft = 0.0f;
    };

    explicit CScrollBar(const CInfo& info);

    void setCallback(IScrollbarCallBack* callback) { m_callback = callback; }

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScrollBar(*this); }
    const char* getClassName() const override { return "CScrollBar"; }
    void setValue(float value) override;

    virtual void attachDrawer(IScrollbarDrawer* drawer) { m_drawer = drawer; }
    virtual void setContentSize(const CRect& scrollSize);
    virtual void setExtraFactor(float factor) { m_extraFactor = factor; }
    virtual void setOutlineColor(const CColor& colour) { m_colours.frame = colour; }
    virtual void setHandleColor(const CColor& colour) { m_colours.handle = colour; }
    virtual void setBarColor(const CColor& colour) { m_colours.background = colour; }

    const CRect& getScrollSize() const { return m_scrollSize; }
    double getHandleLength() const { return m_handleLength; }
    float getExtraFactor() const { return m_extraFactor; }
    // The handle's rectangle at the present value.
    CRect getHandleRect() const;

private:
    bool horizontal() const { return m_orientation == kHorizontal; }
    double trackStart() const { return horizontal() ? m_track.left : m_track.top; }
    double trackLength() const { return horizontal() ? m_track.getWidth() : m_track.getHeight(); }
    double along(const CPoint& p) const { return horizontal() ? p.x : p.y; }
    void recomputeHandle();
    // One page step toward the point; stored, reported and marked dirty only on a change.
    void page(const CPoint& where);
    void store(float value);

    int32_t m_orientation = kHorizontal;
    CRect m_scrollSize;
    CRect m_track;
    float m_extraFactor = 0.1f;
    double m_handleLength = 0.0;
    ScrollTrack::Colours m_colours;
    IScrollbarDrawer* m_drawer = nullptr;
    CPoint m_pressPoint;
    CRect m_handleAtPress;
    bool m_pressedInHandle = false;
    bool m_tracking = false;
    IScrollbarCallBack* m_callback = nullptr;
    uint32_t m_lastWheelTime = 0;
};

} // namespace Tovik
