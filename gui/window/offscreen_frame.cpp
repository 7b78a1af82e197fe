// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/offscreen_frame.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/window/frame_events.h"
#include "gui/window/ios_option_menu.h"
#include "gui/window/popup_placement.h"

#include <cmath>
#include <cstdint>

namespace Tovik {

namespace {

class COffscreenOptionMenu : public IOSOptionMenu {
public:
    explicit COffscreenOptionMenu(COffscreenFrame* window) : m_window(window) {}
    PlatformOptionMenuResult popup(IOptionMenuSource* optionMenu) override { return m_window->showMenu(optionMenu); }

private:
    COffscreenFrame* m_window;
};

} // namespace

COffscreenFrame::COffscreenFrame(IFrameEvents* frame, const CRect& size)
    : m_frame(frame), m_viewRect(size), m_hostRect(size), m_input(frame, this, this), m_dropTarget(this, frame) {
    CRect editorRect;
    if (frame && frame->getEditorRect(editorRect))
        m_hostRect = editorRect;
    m_screen.resize(int(std::trunc(m_hostRect.getWidth())), int(std::trunc(m_hostRect.getHeight())));
}

COffscreenFrame::~COffscreenFrame() = default;

int COffscreenFrame::getPosition(CPoint& position) const {
    position = m_position;
    return 1;
}

int COffscreenFrame::setSize(const CRect& size) {
    m_screen.resize(int(std::trunc(size.getWidth())), int(std::trunc(size.getHeight())));
    m_hostRect = CRect(0, 0, m_screen.width(), m_screen.height());
    return invalidRect(size);
}

int COffscreenFrame::getSize(CRect& size) const {
    size = CRect(0, 0, m_screen.width(), m_screen.height());
    return 1;
}

int COffscreenFrame::getCurrentMouseLocation(CPoint& where) const {
    where = unscalePoint(m_pointer, m_frame ? m_frame->getGuiScale() : 1.0);
    return 1;
}

int COffscreenFrame::getCurrentMouseButtons(int& buttons) const {
    buttons = m_buttons;
    return 1;
}

int COffscreenFrame::setCursor(int type) {
    m_cursor = type;
    return 1;
}

int COffscreenFrame::invalidRect(const CRect& rect) {
    const double scale = (m_frame && m_frame->hasEditor()) ? m_frame->getGuiScale() : 1.0;
    m_invalidations.push_back(coveringPixels(scaleRect(rect, scale)));
    return 1;
}

IOSTextEdit* COffscreenFrame::createPlatformTextEdit(ITextEditCallback* callback) {
    return m_textEdits.open(callback);
}

IOSOptionMenu* COffscreenFrame::createPlatformOptionMenu() {
    return new COffscreenOptionMenu(this);
}

int COffscreenFrame::redraw() {
    if (!m_frame)
        return 0;
    auto* context = new CDrawContext(m_frame, nullptr, nullptr);
    m_frame->draw(context);
    context->release();
    return 1;
}

void COffscreenFrame::paint() {
    if (!m_frame)
        return;
    if (CWin32Bitmap* bitmap = m_frame->getOffscreenBitmap())
        bitmap->blit(&m_screen, &m_hostRect, &m_viewRect);
}

void COffscreenFrame::takeFocus() {
    m_focus = true;
    // The window taking the keyboard ends any open edit, as a click elsewhere does.
    m_textEdits.focusLostAll();
}

void COffscreenFrame::pressButton(const CPoint& where, int buttons, bool doubleClick) {
    m_pointer = where;
    m_buttons = buttons;
    if (m_textEdits.focused())
        m_focus = false;
    m_input.buttonDown(where, buttons, doubleClick);
    afterEvent();
}

void COffscreenFrame::releaseButton(const CPoint& where, int buttons) {
    m_pointer = where;
    m_input.buttonUp(where, buttons);
    m_buttons = buttons & ~(kLButton | kMButton | kRButton | kButton4 | kButton5);
    afterEvent();
}

void COffscreenFrame::movePointer(const CPoint& where, int buttons) {
    m_pointer = where;
    m_buttons = buttons;
    m_input.mouseMoved(where, buttons);
    afterEvent();
}

void COffscreenFrame::leaveWindow() {
    m_input.mouseLeft();
    afterEvent();
}

void COffscreenFrame::turnWheel(const CPoint& where, int delta, int modifiers) {
    m_input.wheel(where, delta, modifiers);
    afterEvent();
}

void COffscreenFrame::key(bool down, std::uint8_t code, std::uint8_t modifiers, unsigned long key) {
    if (CTextEditControl* edit = m_textEdits.focused()) {
        if (down)
            edit->keyDown(code, modifiers);
    } else {
        m_input.key(down, code, modifiers, key);
    }
    afterEvent();
}

void COffscreenFrame::pressKey(std::uint8_t code, std::uint8_t modifiers, unsigned long key) {
    this->key(true, code, modifiers, key);
}

void COffscreenFrame::releaseKey(std::uint8_t code, std::uint8_t modifiers, unsigned long key) {
    this->key(false, code, modifiers, key);
}

void COffscreenFrame::typeText(const std::string& text) {
    if (CTextEditControl* edit = m_textEdits.focused())
        edit->typeText(text);
    afterEvent();
}

int COffscreenFrame::dragEnter(const CDropData* data, int allowedEffects) {
    int effect = allowedEffects;
    m_dropTarget.dragEnter(data, effect);
    return effect;
}

int COffscreenFrame::dragOver(int allowedEffects) {
    int effect = allowedEffects;
    m_dropTarget.dragOver(effect);
    return effect;
}

void COffscreenFrame::dragLeave() {
    m_dropTarget.dragLeave();
}

bool COffscreenFrame::drop() {
    return m_dropTarget.drop();
}

PlatformOptionMenuResult COffscreenFrame::showMenu(IOptionMenuSource* menu) {
    if (!menu)
        return {};
    std::shared_ptr<CPopupMenu> built = CPopupMenuModel::build(*menu);
    if (!built)
        return {};
    const double scale = (m_frame && m_frame->hasEditor()) ? m_frame->getGuiScale() : 1.0;
    const CPopupMenuLayout layout = CPopupMenuPainter::layout(*built);
    const CRect bounds(m_position.x, m_position.y, m_position.x + m_screen.width(), m_position.y + m_screen.height());
    const CPoint at = CPopupPlacement::forOptionMenu(*menu, m_position, scale, layout.width, layout.height, bounds);
    m_lastMenu = {built, at, CRect(at.x, at.y, at.x + layout.width, at.y + layout.height)};
    paintMenu(*built, layout, CPoint(at.x - m_position.x, at.y - m_position.y));
    int choice = kCancelMenu;
    if (!m_menuChoices.empty()) {
        choice = m_menuChoices.front();
        m_menuChoices.pop_front();
    }
    if (choice == kCancelMenu)
        return {};
    return CPopupMenuModel::resolve(menu, choice);
}

void COffscreenFrame::paintMenu(const CPopupMenu& menu, const CPopupMenuLayout& layout, const CPoint& at) {
    paint();
    if (layout.width <= 0 || layout.height <= 0)
        return;
    CWin32Bitmap bitmap;
    bitmap.create(layout.width, layout.height);
    CVectorCanvas canvas;
    canvas.attach(bitmap.getBits(), std::uint32_t(layout.width), std::uint32_t(layout.height), -bitmap.getRowBytes());
    auto* context = new CDrawContext(&canvas, &bitmap);
    CPopupMenuPainter::draw(*context, menu, layout, -1);
    context->release();
    const CRect source(0, 0, layout.width, layout.height);
    const CRect destination(at.x, at.y, at.x + layout.width, at.y + layout.height);
    bitmap.blit(&m_screen, &destination, &source);
}

} // namespace Tovik
