// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CViewContainer: a view holding an ordered list of children in its own space (origin at its
// top-left corner). Draws first to last (the last child on top); searches mouse, wheel, drop and
// key takers last to first. Owns the reference handed over with addView. Interface thread only.

#include "gui/drawing/tovik_color.h"
#include "gui/views/view.h"

#include <vector>

namespace Tovik {

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    CViewContainer(const CViewContainer& other);
    ~CViewContainer() override;

    int notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool isDirty() const override;
    void invalidateRect(const CRect& rect) override;
    void setVisible(bool visible) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseEntered(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    int onKeyDown(CKeyCode& key) override;
    int onKeyUp(CKeyCode& key) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void parentSizeChanged() override;
    CPoint& frameToLocal(CPoint& point) const override;
    CPoint& localToFrame(CPoint& point) const override;
    void loseFocus() override;
    void takeFocus() override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CViewContainer(*this); }
    const char* getClassName() const override { return "CViewContainer"; }

    virtual bool addView(CView* view, CView* before);
    virtual bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled);
    virtual bool addView(CView* view);
    virtual bool removeView(CView* view, bool withRelease = true);
    virtual bool removeAll(bool withRelease = true);
    virtual bool isChild(const CView* view) const;
    virtual int32_t getNbViews() const { return int32_t(m_children.size()); }
    virtual CView* getView(int32_t index) const;
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;
    virtual CViewContainer* getContainerAt(const CPoint& where, bool deep = true);
    virtual void setBackgroundColor(const CColor& color);
    virtual CColor getBackgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundOffset(const CPoint& offset) { m_backgroundOffset = offset; }
    virtual CPoint& backgroundOffsetRef() { return m_backgroundOffset; }
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    // A background picture wider than the container shows its last columns (a panel's right
    // border and corners) at the container's right edge and the rest from its left; 0, the
    // start, shows the picture from its left only, cut where the container ends.
    void setBackgroundRightEnd(double columns) {
        m_backgroundRightEnd = columns;
        setDirty(true);
    }
    double getBackgroundRightEnd() const { return m_backgroundRightEnd; }
    // How wide the background picture is shown: where its right edge lands in the container.
    double getShownBackgroundWidth() const;
    virtual void setMode(int32_t mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    virtual bool advanceNextFocusView(CView* current, bool reverse = false);
    virtual void invalidate();
    virtual bool invalidateDirtyViews();
    virtual void setChildrenVisible(bool visible);
    virtual void getVisibleRectOfChild(CRect& out, const CRect& rect) const;
    virtual bool isChildInRect(CView* child, const CRect& rect) const;
    virtual bool hitTestSubViews(const CPoint& where, const int& buttons);

    void moveToFront(CView* view);
    struct SavedOffsets {
        CPoint offset;
        CPoint globalOffset;
    };
    void offsetDrawContext(SavedOffsets& saved, CDrawContext* context) const;
    static void restoreDrawContext(CDrawContext* context, const SavedOffsets& saved);
    void setVisibleRecursive(bool visible, bool includeChildren);

    CView* getMouseDownView() const { return m_mouseDownView; }
    void setMouseDownView(CView* view) { m_mouseDownView = view; }
    CView* getMouseOverView() const { return m_mouseOverView; }

protected:
    // The point moved from the parent space into this container's children space.
    CPoint toChildren(const CPoint& where) const { return CPoint(where.x - m_size.left, where.y - m_size.top); }
    // Whether a child may take a click or wheel at a children-space point.
    static bool takesInput(const CView* child, const CPoint& local);
    void trackMouseOver(const CPoint& local, const int& buttons);
    void forgetChild(CView* view);
    // Passes a rectangle to the parent's repaint, or the frame's without a parent.
    void invalidateInParent(const CRect& rect);

    std::vector<CView*> m_children;
    CView* m_mouseOverView = nullptr;
    CColor m_backgroundColor = kColorBlack;
    CPoint m_backgroundOffset;
    double m_backgroundRightEnd = 0;
    int32_t m_mode = 0;
    CView* m_dragOverView = nullptr;
    CView* m_mouseDownView = nullptr;
};

} // namespace Tovik
