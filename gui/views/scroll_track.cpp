// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/scroll_track.h"

#include "gui/drawing/draw_context.h"

namespace Tovik::ScrollTrack {

CRect trackOf(const CRect& bar) {
    return CRect(bar.left + 2.0, bar.top + 2.0, bar.right - 2.0, bar.bottom - 2.0);
}

bool within(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

float handleFraction(double own, double content) {
    const float fraction = content != 0.0 ? float(own) / float(content) : 0.0f;
    return fraction < 1.0f && fraction >= 0.0f ? fraction : 0.0f;
}

CRect handleRect(const CRect& track, double length, double value, bool horizontal) {
    if (horizontal) {
        const double travel = (track.getWidth() - length) * value;
        return CRect(track.left + travel, track.top, track.left + travel + length, track.bottom);
    }
    const double travel = (track.getHeight() - length) * value;
    return CRect(track.left, track.top + travel, track.right, track.top + travel + length);
}

namespace {

void drawOutlined(CDrawContext* context, const CRect& r, const CColor& fill, const CColor& frame) {
    context->setLineWidth(1.0);
    context->setFillColor(fill);
    context->setFrameColor(frame);
    context->drawRect(r, 2);
}

} // namespace

void drawPlainBackground(CDrawContext* context, const CRect& bar, const Colours& colours) {
    drawOutlined(context, bar, colours.background, colours.frame);
}

void drawPlainHandle(CDrawContext* context, const CRect& handle, const Colours& colours) {
    drawOutlined(context, handle, colours.handle, colours.frame);
}

} // namespace Tovik::ScrollTrack
