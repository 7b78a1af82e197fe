// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFrame: the root container of an open editor. It owns the platform window, the offscreen
// image every view draws into and the list of dirty areas; it keeps the focus and modal views
// and the last mouse state, routes window input to the views, redraws dirty areas on idle (only
// while its window can be seen) and passes controls' edit gestures to the editor. Input comes to
// the views only through the editor's interface gate: while the editor's instance loads on another
// thread it is held and handed on in order afterwards (drops are refused). Frame coordinates are
// its children space.
// Interface thread only; draw runs under the frame lock.

#include "framework/core/locks.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/drawing/win32_bitmap.h"
#include "gui/views/held_input.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_events.h"
#include "gui/window/iframe.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CControl;
class CTovikaneEditor;
class IOSOptionMenu;
class IOSTextEdit;
class ITextEditCallback;

class CFrame : public CViewContainer, public IFrameEvents {
public:
    // Makes the platform window for a frame; null leaves the frame without one.
    using PlatformFrameFactory = IFrame* (*)(IFrameEvents* frame, const CRect& size, void* parentWindow);
    // The factory every new frame uses (none by default: frames run headless).
    static void setPlatformFrameFactory(PlatformFrameFactory factory);
    static PlatformFrameFactory getPlatformFrameFactory();
    // The plug-ins' choice: frames open native windows inside the host's window (the offscreen
    // window where there is no parent or no display).
    static void useNativeWindows();

    CFrame(const CRect& size, void* hostWindow, CTovikaneEditor* editor);
    ~CFrame() override;
    // Every view, menu and editor part that borrows this frame, the frame's own among them: all
    // are cleared as the frame goes, so none of them ever reaches it afterwards.
    CFrameLinks& getFrameLinks() { return m_links; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& rect) override;
    void setDirty(bool dirty = true) override { m_dirty = dirty; }
    // Also while an overflow of the dirty list waits for a whole redraw.
    bool isDirty() const override;
    void invalidateRect(const CRect& rect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    int onKeyUp(CKeyCode& key) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void getViewSize(CRect& out) const override { out = m_size; }
    using CView::getViewSize;
    CTovikaneEditor* getEditor() const override { return m_editor; }
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFrame"; }
    CView* newCopy() const override { return nullptr; }
    bool addView(CView* view, CView* before) override { return CViewContainer::addView(view, before); }
    bool addView(CView* view, const CRect& area, bool enabled) override {
        return CViewContainer::addView(view, area, enabled);
    }
    bool addView(CView* view) override { return CViewContainer::addView(view); }
    bool removeView(CView* view, bool withRelease = true) override;
    bool removeAll(bool withRelease = true) override;
    bool advanceNextFocusView(CView* current, bool reverse = false) override;
    void invalidate() override;

    virtual void idle();
    // Draws at once what waits for the next idle. A modal loop about to start (a pop-up menu) runs
    // no idle until it ends, and would leave the window showing the state before the click.
    void drawPending();
    virtual uint32_t getTicks() const;
    virtual bool getPosition(double& x, double& y) const;
    virtual bool setSize(double width, double height);
    virtual bool getSize(CRect& out) const;
    virtual bool getPlatformSize(CRect& out) const;
    virtual bool setModalView(CView* view);
    virtual CView* getModalView() const { return m_modalView; }
    virtual void beginEdit(Nubra::ParameterProperty* property);
    virtual void endEdit(Nubra::ParameterProperty* property);
    virtual void performEdit(Nubra::ParameterProperty* property);
    // A view changed what a save writes without a parameter gesture or an undo step (those tell
    // the instance themselves): the host hears its project changed.
    void noteStateEdited();
    virtual void getCurrentMouseLocation(CPoint& out) const { out = m_mousePosition; }
    virtual int getCurrentMouseButtons() const;
    virtual void setCursor(int type);
    virtual void setFocusView(CView* view);
    virtual CView* getFocusView() const { return m_focusView; }
    virtual void onViewRemoved(CView* view);
    virtual IOSOptionMenu* createPlatformOptionMenu();
    virtual IOSTextEdit* createPlatformTextEdit(ITextEditCallback* callback, CView* owner);
    // Shows a text in the window's hint line; the line then follows no control.
    void showHintText(const char* text);
    // Shows a control's hint, and keeps the line following it: each idle shows what the control's
    // hint says then, so a value set by typing, automation or a load reaches the line too.
    void showControlHint(CControl& control, const char* text);
    // The control whose hint the line follows, or null.
    CControl* getHintControl() const { return m_hintControl; }
    virtual float getHostValue() const;

    IFrame* getPlatformFrame() const { return m_platformFrame; }
    // The host's window the frame was opened in (null for a frame made without one).
    void* getHostWindow() const { return m_hostWindow; }
    CDrawContext* createDrawContext();
    void unscalePoint(CPoint& out, const CPoint& point) const;
    void scaleRect(CRect& out, const CRect& rect) const;
    void addDirtyRect(const CRect& rect);
    int getDirtyRectCount() const { return m_dirtyRects.getCount(); }
    // Whether the next draw pass has anything to draw: the whole frame or a marked area.
    bool hasDrawPending() const;
    CRect getDirtyRect(int index) const { return m_dirtyRects.get(index); }
    // What the frame has drawn since the counts were last reset: the draw passes that drew
    // anything, the areas they drew and those areas' sum in view units. Tests and benchmarks
    // read them to see that an idle which changed nothing draws nothing.
    struct DrawCounts {
        int passes = 0;
        int areas = 0;
        double pixels = 0.0;
    };
    const DrawCounts& getDrawCounts() const { return m_drawCounts; }
    void resetDrawCounts() { m_drawCounts = {}; }
    // The areas the last draw pass drew (the whole frame for a full redraw).
    int getDrawnRectCount() const { return m_drawRects.getCount(); }
    CRect getDrawnRect(int index) const { return m_drawRects.get(index); }
    // Whether the platform window can be seen now; a hidden frame keeps its dirty areas and draws
    // them once it is shown again. A frame without a window counts as shown.
    bool isWindowShown() const;
    CWin32Bitmap* getOffscreen() { return m_offscreen.get(); }
    // Input events waiting for the editor's instance to finish loading.
    std::size_t getHeldInputCount() const { return m_heldInput.size(); }

    // IFrameEvents
    bool hasEditor() const override { return m_editor != nullptr; }
    double getGuiScale() const override;
    bool getEditorRect(CRect& rect) const override;
    // IDrawContextFrame
    CVectorCanvas* getFrameCanvas() override { return m_canvas.get(); }
    CWin32Bitmap* getOffscreenBitmap() override { return m_offscreen.get(); }
    bool getPlatformWindowSize(CRect& size) const override { return getPlatformSize(size); }

protected:
    // Draws one area of the frame into a context (a new one when none is given).
    void drawArea(CDrawContext* context, const CRect& area);
    // Puts a text in the hint line; a frame without one shows nothing.
    virtual void displayHintText(const char* text);

    void* m_hostWindow = nullptr;
    CTovikaneEditor* m_editor = nullptr;
    CView* m_modalView = nullptr;
    CView* m_focusView = nullptr;
    std::unique_ptr<CVectorCanvas> m_canvas;
    std::unique_ptr<CWin32Bitmap> m_offscreen;
    std::unique_ptr<CWin32Bitmap> m_offscreen2;
    // A fixed list of pending areas; beyond its capacity the whole frame is redrawn. Guarded by
    // its own lock, which is taken for nothing else: areas may be marked from another thread
    // while the interface thread draws.
    class DirtyList {
    public:
        static constexpr int kCapacity = 64;
        DirtyList() = default;
        DirtyList(const DirtyList&) = delete;
        DirtyList& operator=(const DirtyList&) = delete;
        void clear();
        int getCount() const;
        CRect get(int index) const;
        // False when the list is full: the area was not taken.
        bool add(const CRect& rect);
        // Moves every area into other (emptied first) and leaves this list empty.
        void moveTo(DirtyList& other);

    private:
        mutable std::mutex m_lock;
        std::array<CRect, kCapacity> m_rects{};
        int m_count = 0;
    };
    DirtyList m_dirtyRects;
    // Set when an area found the list full: the next draw redraws everything.
    std::atomic<bool> m_wholeFrameDue{false};
    DirtyList m_drawRects;
    DrawCounts m_drawCounts;
    IFrame* m_platformFrame = nullptr;
    CFrameLinks m_links;
    CPoint m_mousePosition{-1.0, -1.0};
    int m_mouseButtons = 0;
    ::LockHandle m_lock = nullptr;

private:
    // One input event's turn at the views; see frame.cpp.
    class InputTurn;
    uint32_t inputGate() const;
    // With the gate passed: hands the held events on, oldest first.
    void replayHeldInput();
    void dispatchHeld(HeldInputEvent& event);

    CControl* m_hintControl = nullptr;
    CHeldInput m_heldInput;
    bool m_replaying = false;
    bool m_replayNext = false;
};

} // namespace Tovik
