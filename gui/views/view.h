// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CView: the base of everything visible in the editor. A rectangle and a mouseable area in the
// parent's coordinates, a handful of flags, an optional background bitmap, tagged attributes,
// the parent container and the frame. Redrawing goes only through setDirty. The frame is borrowed:
// a view never keeps a window alive, and reads null once its window has closed. Interface thread
// only.

#include "gui/drawing/tovik_base_object.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/views/frame_link.h"
#include "gui/window/frame_input.h"

#include <cstdint>
#include <memory>

namespace Tovik {

class CBitmap;
class CDrawContext;
class CDragContainer;
class CFrame;
class CTovikaneEditor;
class CViewContainer;

// Shared message texts; receivers compare the pointers.
extern const char* const kMsgCheckIfViewContainer;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    virtual bool isInUpdateRect(const CRect& rect) const;
    virtual bool isDirty() const { return m_dirty; }
    virtual void setDirty(bool dirty = true);
    virtual void invalidateRect(const CRect& rect);
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    virtual void setActive(bool active);
    bool getActive() const { return m_active; }

    virtual int onMouseDown(CPoint& where, const int& buttons);
    virtual int onMouseUp(CPoint& where, const int& buttons);
    virtual int onMouseMoved(CPoint& where, const int& buttons);
    virtual int onMouseEntered(CPoint& where, const int& buttons);
    virtual int onMouseExited(CPoint& where, const int& buttons);
    virtual bool hitTest(const CPoint& where, const int& buttons = -1) const;
    virtual bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const int& buttons);
    virtual void setWheelEnabled(bool enabled) { m_wheelEnabled = enabled; }
    virtual bool getWheelEnabled() const { return m_wheelEnabled; }
    virtual void setMouseEnabled(bool enabled) { m_mouseEnabled = enabled; }
    virtual bool getMouseEnabled() const { return m_mouseEnabled; }
    virtual void setMouseableArea(const CRect& area) { m_mouseableArea = area; }
    virtual CRect& mouseableAreaRef() { return m_mouseableArea; }
    virtual void getMouseableArea(CRect& out) const { out = m_mouseableArea; }

    virtual bool onDrop(CDragContainer* drag, const CPoint& where);
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
    virtual void onDragMove(CDragContainer* drag, const CPoint& where);
    virtual int onKeyDown(CKeyCode& key);
    virtual int onKeyUp(CKeyCode& key);

    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    virtual CRect& viewSizeRef() { return m_size; }
    virtual void getViewSize(CRect& out) const { out = m_size; }
    const CRect& getViewSize() const { return m_size; }
    virtual void getVisibleSize(CRect& out) const;
    virtual void parentSizeChanged() {}
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;
    virtual void loseFocus() {}
    virtual void takeFocus() {}
    virtual bool getWantsFocus() const { return m_wantsFocus; }
    virtual void setWantsFocus(bool wants) { m_wantsFocus = wants; }
    virtual void setBackground(CBitmap* bitmap);
    virtual CBitmap* getBackground() const { return m_background; }
    virtual void setTransparency(bool transparent) { m_transparency = transparent; }
    virtual bool getTransparency() const { return m_transparency; }
    virtual bool removed(CView* parent);
    virtual bool attached(CView* parent);
    virtual void setParentView(CView* parent) { m_parent = parent; }
    virtual void setFrame(CFrame* frame);
    virtual CTovikaneEditor* getEditor() const;
    virtual bool isTypeOf(const char* className) const;
    virtual CView* newCopy() const { return new CView(*this); }
    virtual const char* getClassName() const { return "CView"; }
    virtual float getSampleRate() const;

    bool isAttached() const { return m_attached; }
    CView* getParentView() const { return m_parent; }
    CFrame* getFrame() const { return m_frame.get(); }
    bool isVisibleInParents() const;
    // Adds the corners of the view's ancestors, from its parent up to (not including) ancestor.
    static void rectToAncestor(const CView* ancestor, const CView* view, CRect& rect);
    bool setAttribute(int32_t id, int32_t size, const void* data);
    bool getAttribute(int32_t id, int32_t capacity, void* data, int32_t& size) const;

protected:
    // Answers true for className and every toolkit base of a class named own.
    static bool nameIs(const char* className, const char* own);
    CViewContainer* parentContainer() const;

    CRect m_size;
    CRect m_mouseableArea;
    bool m_dirty = false;
    bool m_mouseEnabled = true;
    bool m_transparency = false;
    bool m_wantsFocus = false;
    bool m_attached = false;
    bool m_visible = true;
    bool m_active = true;
    bool m_wheelEnabled = true;
    CBitmap* m_background = nullptr;
    CFrameLink m_frame;
    CView* m_parent = nullptr;

private:
    struct Attribute {
        int32_t id = 0;
        int32_t size = 0;
        std::unique_ptr<uint8_t[]> data;
        int32_t capacity = 0;
        std::unique_ptr<Attribute> next;
    };
    std::unique_ptr<Attribute> m_attributes;
};

// Four-character attribute id, first character in the high byte.
constexpr int32_t makeAttributeId(const char (&code)[5]) {
    return (int32_t(uint8_t(code[0])) << 24) | (int32_t(uint8_t(code[1])) << 16) | (int32_t(uint8_t(code[2])) << 8) |
           int32_t(uint8_t(code[3]));
}

} // namespace Tovik
