// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_color_picker.h"

#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/view_clock.h"

#include <cmath>

namespace Tovik {

namespace {

// Shows a palette as an unfolding list and passes the picked row to the tile. While closed, the
// view covers just its hot spot and draws nothing. A press enlarges the view, takes the focus and
// sets a target size, which draw then approaches frame by frame. The next press picks a row if it
// hits one, and closes the list; losing the focus closes it too.
constexpr CColor kBoxFrame = EditorPalette::dim(130);
constexpr CColor kBoxFill{55, 55, 65, 255};
constexpr CColor kHoverFrame{255, 255, 0, 255};
constexpr CColor kSheen{255, 255, 255, 25};
// The open list's view reaches this far past the list on every side.
constexpr double kViewMargin = 2.0;

CRect grown(const CRect& r, double by) {
    return CRect(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

} // namespace

// A null palette forces the count to 0, so neither the drawing loop nor the row test reads it.
// Each row is as high as the hot spot: a height of 10 and 16 rows give a list of 6 + 160 = 166.
CDrumPadColorPicker::CDrumPadColorPicker(const CRect& size, const CColor* palette, int32_t count,
                                         IPadColorTarget* padView)
    : CView(size), m_palette(palette), m_count(palette != nullptr ? count : 0), m_padView(padView), m_closed(size),
      m_openRect(size.left, size.top, size.left + kOpenWidth, size.top + kListMargin + size.getHeight() * count),
      m_target(size), m_shown(size) {}

// The result may be negative or past the last row, so callers must check it. With the list's top
// at 100 and rows 10 high, y = 127 gives (127 - 5 - 98) / 10 = 2.4, so row 2.
int32_t CDrumPadColorPicker::rowAt(const CPoint& where) const {
    const double top = m_openRect.top - kViewMargin;
    // Truncated toward zero: a click a few pixels above the first row still reads row 0.
    return int32_t(float(where.y - 5.0 - top) / float(m_closed.getHeight()));
}

void CDrumPadColorPicker::closeTo(const CRect& rect) {
    m_open = false;
    setViewSize(rect, true);
    setMouseableArea(rect);
}

int CDrumPadColorPicker::onMouseDown(CPoint& where, const int& /*buttons*/) {
    if (!m_open) {
        m_target = m_closed;
        if (CFrame* frame = getFrame())
            frame->setFocusView(this);
        // Restarts the animation's clock, so the time spent closed does not count towards the
        // first step.
        m_lastTick = viewTicks();
        m_open = true;
        const CRect area = grown(m_openRect, kViewMargin);
        setViewSize(area, true);
        setMouseableArea(area);
        m_target = m_openRect;
        return 1;
    }
    const int32_t row = rowAt(where);
    if (row >= 0 && row < m_count && m_padView != nullptr) {
        m_padView->setColorIndex(row);
        m_padView->setBackgroundColor(m_palette[row]);
    }
    m_hoverRow = -1;
    setDirty(true);
    // The shown size goes back as well, so that the next opening grows from the hot spot again.
    m_target = m_shown = m_closed;
    // Closed before the focus goes, so the focus loss finds nothing left to close.
    closeTo(m_closed);
    if (CFrame* frame = getFrame())
        if (frame->getFocusView() == this)
            frame->setFocusView(nullptr);
    return 1;
}

int CDrumPadColorPicker::onMouseMoved(CPoint& where, const int& /*buttons*/) {
    if (!m_open)
        return 2;
    m_hoverRow = rowAt(where);
    setDirty(true);
    return 1;
}

void CDrumPadColorPicker::loseFocus() {
    if (m_open)
        closeTo(m_closed);
}

void CDrumPadColorPicker::draw(CDrawContext* context) {
    if (!m_open) {
        setDirty(false);
        return;
    }
    if (CFrame* frame = getFrame())
        if (frame->getFocusView() != this)
            frame->setFocusView(this);
    // The clip is shifted back by the context's offset before it is combined with the view's
    // rectangles, and it is put back in that same form at the end.
    CRect saved = context->getClipRect();
    saved.offset(-context->getOffset().x, -context->getOffset().y);

    const float f = animationStep(m_lastTick);
    // Covers a share of the remaining distance: from 12 towards 45, a step of 0.25 adds 8.25. Left
    // and top stay put because both rectangles share that corner.
    m_shown.right += (m_target.right - m_shown.right) * f;
    m_shown.bottom += (m_target.bottom - m_shown.bottom) * f;
    CRect clip = m_shown;
    clip.bound(saved);
    context->setClipRect(clip);

    const double l = std::floor(m_shown.left), t = std::floor(m_shown.top);
    const double r = std::floor(m_shown.right), b = std::floor(m_shown.bottom);
    context->setFrameColor(kBoxFrame);
    context->setFillColor(kBoxFill);
    context->drawRoundRect(CRect(l + 0.5, t + 0.5, r - 2.5, b - 2.5), 3.0f, CDrawContext::kDrawFilledAndStroked);

    const double h = m_closed.getHeight();
    // Rows are laid out at their final places from the first frame; the growing clip is what
    // reveals them.
    for (int32_t i = 0; i < m_count; ++i) {
        CColor fill = m_palette[i];
        fill.alpha = 255;
        context->setFillColor(fill);
        context->setFrameColor(kHoverFrame);
        context->setLineWidth(1.0);
        const CRect row(std::floor(m_closed.left + 2.0) + 0.5, std::floor(m_closed.top + 2.0 + i * h) + 0.5,
                        std::floor(m_closed.left + kOpenWidth - 5.0) - 0.5,
                        std::floor(m_closed.bottom + 2.0 + i * h) - 0.5);
        context->drawRoundRect(row, 2.0f,
                               i == m_hoverRow ? CDrawContext::kDrawFilledAndStroked : CDrawContext::kDrawFilled);
    }
    context->setFillColor(kSheen);
    context->drawRoundRect(CRect(l + 2.5, t + 2.5, r - 3.5, b - 3.5), 3.0f, CDrawContext::kDrawFilled);

    context->setClipRect(saved);
    // Stays dirty while open, so the growth carries on without mouse input.
    setDirty(true);
}

} // namespace Tovik
