// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/drag_n_drop_view.h"

#include "content/filedb/file_item.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cstring>

using namespace Tovik;

// Draws a text label that can shrink and fade away after use. startDrag stores the item and its
// text, and setVisible(true) makes the label solid. From there hide removes it at once, while
// fadeOut arms a counter that draw itself steps, once per call, until vanish empties and hides the
// view. m_visibleFlag and m_fade together decide in draw whether it paints a solid label or a fade
// step.
CDragNDropView::CDragNDropView() : CView(CRect(0, 0, 0, 0)) {
    CView::setVisible(false);
    markFrameDirty();
}

void CDragNDropView::markFrameDirty() {
    if (m_frame != nullptr)
        m_frame->setDirty(true);
}

void CDragNDropView::startDrag(FileItem* item) {
    m_item = item;
    m_label = item != nullptr ? item->name : std::string();
    setDirty(true);
}

void CDragNDropView::setVisible(bool visible) {
    CView::setVisible(visible);
    markFrameDirty();
    m_visibleFlag = visible;
}

void CDragNDropView::fadeOut() {
    m_fade = kFadeStart;
    // Only the label's own flag drops; CView's visibility stays on, because the fade advances only
    // when draw is called.
    m_visibleFlag = false;
    setDirty(true);
}

void CDragNDropView::markPlaceDirty() {
    if (m_frame == nullptr || m_size.isEmpty())
        return;
    // The rounded box's smoothed rim reaches a pixel past the view's rectangle.
    CRect place(m_size.left - 1, m_size.top - 1, m_size.right + 1, m_size.bottom + 1);
    rectToAncestor(m_frame, this, place);
    m_frame->addDirtyRect(place);
}

void CDragNDropView::vanish() {
    // Its last place is redrawn without it before it leaves.
    markPlaceDirty();
    setViewSize(CRect(0, 0, 0, 0), true);
    setVisible(false);
    markFrameDirty();
}

void CDragNDropView::hide() {
    vanish();
}

void CDragNDropView::draw(CDrawContext* context) {
    bool fading = false;
    CVectorCanvas* canvas = context != nullptr ? context->getCanvas() : nullptr;
    if (!m_visibleFlag && m_fade >= 0) {
        fading = true;
        if (m_fade > 0) {
            // Each step scales the current size, not the original, so the shrinking compounds. The
            // first step, at 255, gives 1 - 0.1 = 0.9; the next, at 225, gives about 0.91 of that.
            const float scale = 1.0f - (static_cast<float>(m_fade) / 255.0f) * kShrinkPerFade;
            const CPoint centre = m_size.getCenter();
            const double halfWidth = m_size.getWidth() * 0.5 * scale;
            const double halfHeight = m_size.getHeight() * 0.5 * scale;
            // The larger place it was drawn at is redrawn too, or its rim stays behind.
            markPlaceDirty();
            setViewSize(CRect(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight),
                        true);
            markFrameDirty();
        } else {
            vanish();
        }
        // From 255 in steps of 30 the counter reads 225, 195 and so on to 15, then is held at 0:
        // nine shrinking draws, and the tenth vanishes.
        m_fade = std::max(0, m_fade - kFadeStep);
        if (canvas != nullptr)
            canvas->setMasterAlpha(static_cast<double>(m_fade) / 255.0);
    }
    if (context != nullptr) {
        context->setFillColor(kColorBlack);
        context->drawRoundRect(m_size, kCornerRadius, 1);
        double size = kFontSize;
        int style = 0;
        context->setFont(defaultFontDesc(), size, style);
        context->setFontColor(EditorPalette::kAccent);
        context->drawString(m_label.c_str(), m_size, true, 1);
    }
    // The canvas is shared with whatever is drawn next, so the fade's alpha must not stay on it.
    if (canvas != nullptr)
        canvas->setMasterAlpha(1.0);
    // A fade draws again on the next frame until it has run out.
    CView::setDirty(fading);
}

bool CDragNDropView::isTypeOf(const char* className) const {
    return className != nullptr && (std::strcmp(className, "CDragNDropView") == 0 || CView::isTypeOf(className));
}
