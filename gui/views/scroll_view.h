// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScrollView: shows a large content area through a smaller window with optional bars. Its
// views live in a CScrollContainer that moves them by the scroll offset and eases toward a
// target offset on every redraw; a drag of a bar (or style kNeverEase) moves the content at
// once. The horizontal offset is 0 at the start and negative as the content moves left; the
// vertical one is 0 at the top and positive as the content moves up. Interface thread.

#include "gui/views/control_listener.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "gui/views/view_container.h"

namespace Tovik {

// Paints the content's background itself; the rectangle is moved by the current offset.
class IScrollBackgroundPainter {
public:
    virtual ~IScrollBackgroundPainter() = default;
    virtual void drawScrollBackground(CDrawContext* context, const CRect& rect) = 0;
};

class CScrollContainer : public CViewContainer {
public:
    CScrollContainer(const CRect& size, const CRect& containerSize, CFrame* frame, CBitmap* background = nullptr,
                     IScrollBackgroundPainter* painter = nullptr);
    CScrollContainer(const CScrollContainer& other);

    int notify(CBaseObject* sender, const char* message) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool isDirty() const override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScrollContainer(*this); }
    const char* getClassName() const override { return "CScrollContainer"; }
    using CViewContainer::addView;
    bool addView(CView* view) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;

    // Moves the children to the whole-pixel part of the current offset.
    void updateScrollOffset();

    CRect& containerSizeRef() { return m_containerSize; }
    CPoint& targetOffset() { return m_target; }
    CPoint& currentOffset() { return m_current; }
    const CPoint& appliedOffset() const { return m_applied; }

private:
    // A child's rectangle and, with it, its mouse area.
    static void moveChild(CView* child, double dx, double dy);

    CRect m_containerSize;
    CPoint m_target;
    CPoint m_current;
    CPoint m_applied;
    IScrollBackgroundPainter* m_painter = nullptr;
};

class CScrollView : public CViewContainer, public CControlListener {
public:
    enum Style : int32_t {
        kHorizontalScrollbar = 2,
        kVerticalScrollbar = 4,
        kDontDrawFrame = 8,
        kVerticalScrollbarLeft = 16,
        kNeverEase = 64,
    };

    CScrollView(const CRect& size, const CRect& containerSize, CFrame* frame, int32_t style,
                double scrollbarWidth = 16.0, CBitmap* background = nullptr,
                IScrollBackgroundPainter* painter = nullptr);
    CScrollView(const CScrollView& other);

    int notify(CBaseObject* sender, const char* message) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void setTransparency(bool transparent) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScrollView(*this); }
    const char* getClassName() const override { return "CScrollView"; }

    // The content views go into the scroll container; adding before a view stays here.
    using CViewContainer::addView;
    bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled) override;
    bool addView(CView* view) override;
    bool removeView(CView* view, bool withRelease = true) override;
    // Always releases the removed views.
    bool removeAll(bool withRelease = true) override;
    bool isChild(const CView* view) const override;
    int32_t getNbViews() const override;
    CView* getView(int32_t index) const override;

    virtual void resizeContent(const CRect& size, bool keepVisibleArea);
    virtual void getContentSize(CRect& out) const { out = m_containerSize; }
    virtual void getVisibleRect(CRect& out) const;
    virtual void scrollTo(const CPoint& offset);
    virtual void getScrollContainerRect(CRect& out) const;
    virtual void scrollRectIntoView(const CRect& rect);

    void valueChanged(CView* control) override;
    int controlModifierClicked(CView*, int) override { return 0; }

    const CPoint& getCurrentOffset() const;
    CScrollContainer* getScrollContainer() const { return m_scrollContainer; }
    CScrollViewScrollbar* getVerticalScrollbar() const { return m_vertical; }
    CScrollViewScrollbar* getHorizontalScrollbar() const { return m_horizontal; }
    void setScrollImmediately(bool immediately) { m_scrollImmediately = immediately; }
    bool getScrollImmediately() const { return m_scrollImmediately; }
    int32_t getStyle() const { return m_style; }
    // Style bits read afresh by the content views (a data browser's capture of the pressed cell).
    void setStyle(int32_t style) { m_style = style; }

private:
    // Gives a bar the new content extent, keeping the scrolled distance when asked.
    void resizeBar(CScrollViewScrollbar* bar, bool vertical, const CRect& size, bool keepVisibleArea);
    // The bar value whose offset scrolls at least the distance (0 .. hidden) in.
    static float barValueFor(double distance, double hidden);

    CScrollContainer* m_scrollContainer = nullptr;
    CScrollViewScrollbar* m_vertical = nullptr;
    CScrollViewScrollbar* m_horizontal = nullptr;
    bool m_scrollImmediately = false;
    CRect m_containerSize;
    int32_t m_style = 0;
};

} // namespace Tovik
