// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/folder_search_lock_window.h"

#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"

#include <cstring>

namespace Tovik {
namespace {

constexpr double kLineWidth = 5.5;
constexpr double kFontSize = 22.0;
constexpr int kFontStyleBold = 1;
constexpr int kAlignCentre = 1;
constexpr int kMouseHandled = 1;

} // namespace

CFolderSearchLockWindow::CFolderSearchLockWindow(const CRect& size) : CView(size) {}

// Carries the status text over, so a view made by newCopy() shows the same folder.
CFolderSearchLockWindow::CFolderSearchLockWindow(const CFolderSearchLockWindow& other)
    : CView(other), m_status(other.m_status) {}

void CFolderSearchLockWindow::setStatusText(const std::string& text) {
    // Repeated reports of the same folder cost no redraw.
    if (text == m_status)
        return;
    m_status = text;
    setDirty(true);
}

void CFolderSearchLockWindow::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    // Centres the band on the view's height: a view from 0 to 600 gets a band from 100 to 500. In
    // a view lower than kBandHeight the band starts above the top edge, at -50 for a height of
    // 300.
    const double top = (size.top + size.bottom) / 2.0 - kBandHeight / 2.0;
    const CRect band(size.left, top, size.right, top + kBandHeight);
    context->setFillColor(EditorPalette::shade(200));
    context->drawRect(band, CDrawContext::kDrawFilled);
    context->setLineWidth(kLineWidth);
    context->setFrameColor(EditorPalette::kAccent);
    context->drawLine(band.left, band.top, band.right, band.top);
    context->drawLine(band.left, band.bottom, band.right, band.bottom);
    double fontSize = kFontSize;
    int style = kFontStyleBold;
    context->setFont(defaultFontDesc(), fontSize, style);
    context->setFontColor(kColorWhite);
    // The text is laid out in the whole view rather than in the band; both share the same centre.
    context->drawString(m_status.c_str(), size, true, kAlignCentre);
    setDirty(false);
}

// The answer is the same at every position, including outside the visible band, because the whole
// view has to block the editor.
int CFolderSearchLockWindow::onMouseDown(CPoint&, const int&) {
    return kMouseHandled;
}

int CFolderSearchLockWindow::onMouseMoved(CPoint&, const int&) {
    return kMouseHandled;
}

// Returning true without acting reports the wheel movement as used up.
bool CFolderSearchLockWindow::onWheelAxis(const CPoint&, int, const float&, const int&) {
    return true;
}

bool CFolderSearchLockWindow::onWheel(const CPoint&, const float&, const int&) {
    return true;
}

bool CFolderSearchLockWindow::isTypeOf(const char* className) const {
    // The null check comes first because strcmp must not be given a null pointer.
    return className && (std::strcmp(className, "CFolderSearchLockWindow") == 0 || CView::isTypeOf(className));
}

} // namespace Tovik
