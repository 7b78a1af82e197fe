// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScrollViewScrollbar: the bar of a scroll view. Reports every change to its listener (the
// scroll view) with the reason of the change, so a drag can move the content at once while page
// and wheel steps ease; a press in the track keeps paging on the shared timer. Interface thread.

#include "gui/drawing/timer_object.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/control.h"
#include "gui/views/scroll_track.h"

namespace Tovik {

class CScrollViewScrollbar;

class IScrollViewScrollbarDrawer {
public:
    virtual ~IScrollViewScrollbarDrawer() = default;
    virtual void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t direction,
                                    CScrollViewScrollbar* bar) = 0;
    virtual void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t direction,
                                CScrollViewScrollbar* bar) = 0;
};

class CScrollViewScrollbar : public CControl, public CTimerObject {
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;
    // Why the listener is being told of a change.
    enum ChangeReason : int32_t { kReasonNone = 0, kReasonPage = 1, kReasonWheel = 2, kReasonDrag = 3 };
    static constexpr double kMinimumHandle = 7.0;
    static constexpr int kFirstRepeatMs = 250;
    static constexpr int kRepeatMs = 100;

    CScrollViewScrollbar(const CRect& size, CControlListener* listener, int32_t tag, int32_t direction,
                         const CRect& scrollSize);
    CScrollViewScrollbar(const CScrollViewScrollbar& other);
    ~CScrollViewScrollbar() override;

    void draw(CDrawContext* context) override;
    bool isDirty() const override { return CView::isDirty(); }
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScrollViewScrollbar(*this); }
    const char* getClassName() const override { return "CScrollViewScrollbar"; }
    void onTimer(int elapsedMs) override;

    virtual void attachDrawer(IScrollViewScrollbarDrawer* drawer) { m_drawer = drawer; }
    virtual void setContentSize(const CRect& scrollSize);
    virtual void setExtraFactor(float factor) { m_extraFactor = factor; }
    virtual void setOutlineColor(const CColor& colour) { m_colours.frame = colour; }
    virtual void setHandleColor(const CColor& colour) { m_colours.handle = colour; }
    virtual void setBarColor(const CColor& colour) { m_colours.background = colour; }

    void setWheelSpeed(float speed) { m_wheelSpeed = speed; }
    int32_t getChangeReason() const { return m_changeReason; }
    const CRect& getScrollSize() const { return m_scrollSize; }
    double getHandleLength() const { return m_handleLength; }
    bool isRepeating() const { return m_repeating; }
    CRect getHandleRect() const;

private:
    bool horizontal() const { return m_direction == kHorizontal; }
    double trackStart() const { return horizontal() ? m_track.left : m_track.top; }
    double trackLength() const { return horizontal() ? m_track.getWidth() : m_track.getHeight(); }
    double along(const CPoint& p) const { return horizontal() ? p.x : p.y; }
    void recomputeHandle();
    void pageStep();
    void report(int32_t reason);

    int32_t m_direction = kVertical;
    CRect m_scrollSize;
    CRect m_track;
    float m_extraFactor = 0.1f;
    double m_handleLength = 0.0;
    ScrollTrack::Colours m_colours;
    IScrollViewScrollbarDrawer* m_drawer = nullptr;
    bool m_repeating = false;
    CPoint m_mousePoint;
    CRect m_handleAtPress;
    bool m_pressedInHandle = false;
    uint32_t m_lastWheelTime = 0;
    int32_t m_changeReason = kReasonNone;
    float m_wheelSpeed = 1.0f;
    bool m_tracking = false;
};

} // namespace Tovik
