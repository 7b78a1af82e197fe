// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame window without a screen, for tests and the headless build: it paints the frame's
// offscreen bitmap into an image in memory, records the rectangles it is asked to repaint, and
// takes its input from a script (pointer, buttons, wheel, keys, typed text, drags and the
// choices of pop-up menus), applying the same input rules as the X11 window. Its window is its
// whole screen: a pop-up is placed within it and drawn into the image over the frame.

#include "gui/window/drop_target.h"
#include "gui/window/frame_input_dispatcher.h"
#include "gui/window/frame_scaling.h"
#include "gui/window/iframe.h"
#include "gui/window/popup_menu_model.h"
#include "gui/window/popup_menu_painter.h"
#include "gui/window/screen_image.h"
#include "gui/window/text_edit_host.h"

#include <deque>
#include <memory>
#include <vector>

namespace Tovik {

class COffscreenFrame : public IFrame, private IFrameWindowPort {
public:
    // A key the frame did not take, as the host's window would get it.
    struct ForwardedKey {
        unsigned long key;
        bool down;
        bool operator==(const ForwardedKey&) const = default;
    };
    // The last pop-up shown: its entries, where it opened and the window it took (screen pixels).
    struct ShownMenu {
        std::shared_ptr<CPopupMenu> menu;
        CPoint position;
        CRect rect;
    };
    static constexpr int kCancelMenu = -1;

    COffscreenFrame(IFrameEvents* frame, const CRect& size);
    ~COffscreenFrame() override;

    int getPosition(CPoint& position) const override;
    int setSize(const CRect& size) override;
    int getSize(CRect& size) const override;
    int getCurrentMouseLocation(CPoint& where) const override;
    int getCurrentMouseButtons(int& buttons) const override;
    int setCursor(int type) override;
    int invalidRect(const CRect& rect) override;
    IOSTextEdit* createPlatformTextEdit(ITextEditCallback* callback) override;
    IOSOptionMenu* createPlatformOptionMenu() override;
    void* getPlatformWindow() const override { return nullptr; }
    int redraw() override;
    bool isShown() const override { return m_shown; }

    // Script: the host hides the window (unmaps it) or shows it again.
    void setShown(bool shown) { m_shown = shown; }
    // Script: points in host pixels inside the window; buttons as CButtonState bits.
    void setScreenPosition(const CPoint& position) { m_position = position; }
    void pressButton(const CPoint& where, int buttons, bool doubleClick = false);
    void releaseButton(const CPoint& where, int buttons);
    void movePointer(const CPoint& where, int buttons);
    void leaveWindow();
    void turnWheel(const CPoint& where, int delta, int modifiers);
    // A key by toolkit code (0 for keys without one; key names it for the host).
    void pressKey(std::uint8_t code, std::uint8_t modifiers, unsigned long key = 0);
    void releaseKey(std::uint8_t code, std::uint8_t modifiers, unsigned long key = 0);
    void typeText(const std::string& text);
    int dragEnter(const CDropData* data, int allowedEffects);
    int dragOver(int allowedEffects);
    void dragLeave();
    bool drop();
    // The identifier the next pop-up returns, or kCancelMenu; with none queued it is cancelled.
    void queueMenuChoice(int identifier) { m_menuChoices.push_back(identifier); }

    // What the window did.
    const CScreenImage& screen() const { return m_screen; }
    // Copies the frame's bitmap to the screen image, as an exposure does.
    void paint();
    const std::vector<CPixelRect>& invalidations() const { return m_invalidations; }
    void clearInvalidations() { m_invalidations.clear(); }
    int cursor() const { return m_cursor; }
    bool hasFocus() const override { return m_focus; }
    bool isMouseCaptured() const { return m_captured; }
    const std::vector<ForwardedKey>& forwardedKeys() const { return m_forwarded; }
    const ShownMenu& lastMenu() const { return m_lastMenu; }
    CTextEditControl* focusedTextEdit() const { return m_textEdits.focused(); }
    std::size_t liveTextEdits() const { return m_textEdits.liveControls(); }

    // Used by its pop-up menus.
    PlatformOptionMenuResult showMenu(IOptionMenuSource* menu);

private:
    void takeFocus() override;
    void setMouseCapture(bool captured) override { m_captured = captured; }
    void forwardKeyToHost(unsigned long key, bool down) override { m_forwarded.push_back({key, down}); }
    void key(bool down, std::uint8_t code, std::uint8_t modifiers, unsigned long key);
    void afterEvent() { m_textEdits.collectClosed(); }
    // Paints the frame, then the menu over it at a point of the window.
    void paintMenu(const CPopupMenu& menu, const CPopupMenuLayout& layout, const CPoint& at);

    IFrameEvents* m_frame;
    CRect m_viewRect;
    CRect m_hostRect;
    CPoint m_position;
    CPoint m_pointer; // host pixels in the window
    int m_buttons = 0;
    int m_cursor = 0;
    bool m_focus = false;
    bool m_captured = false;
    bool m_shown = true;
    CScreenImage m_screen;
    std::vector<CPixelRect> m_invalidations;
    std::vector<ForwardedKey> m_forwarded;
    std::deque<int> m_menuChoices;
    ShownMenu m_lastMenu;
    CFrameInputDispatcher m_input;
    CDropTarget m_dropTarget;
    CTextEditHost m_textEdits;
};

} // namespace Tovik
