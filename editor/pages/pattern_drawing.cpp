// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/pattern_drawing.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <cmath>

namespace Tovik {

// Draws a rounded bar whose gradient runs between heights of its own, so bars sharing those
// heights have matching colours at the same height.
void drawGradientBar(CDrawContext* context, const GradientBar& bar) {
    CVectorCanvas* canvas = context != nullptr ? context->getCanvas() : nullptr;
    if (canvas == nullptr)
        return;
    const CPoint offset = context->getOffset();
    const CRect r = alignedRect(bar.rect);
    // The canvas is addressed directly, so the context's offset is added by hand.
    canvas->fillLinearGradient(offset.x, bar.gradientTop + offset.y, offset.x, bar.gradientBottom + offset.y,
                               bar.top.packed(), bar.bottom.packed(), 1.0);
    canvas->setLineColor(bar.outline.red, bar.outline.green, bar.outline.blue, bar.outline.alpha);
    // Saved to restore the width the context expects.
    const double width = context->getLineWidth();
    canvas->setLineWidth(bar.lineWidth);
    canvas->drawRoundedRect(r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y, bar.radius);
    canvas->setLineWidth(width);
}

// Puts edges on pixel centres: left 10.3 becomes 10.5, right 20.7 becomes 19.5.
CRect alignedRect(const CRect& rect) {
    return CRect(std::floor(rect.left) + 0.5, std::floor(rect.top) + 0.5, std::floor(rect.right) - 0.5,
                 std::floor(rect.bottom) - 0.5);
}

} // namespace Tovik
