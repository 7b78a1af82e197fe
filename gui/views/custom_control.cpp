// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/custom_control.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/view.h"

namespace Tovik {

// Supplies the default point conversion and highlight drawing for controls that implement
// ICustomControl, both resting on getView(). Without a view the point passes through unchanged and
// nothing is drawn.
CPoint& ICustomControl::convertPoint(CPoint& out, const CPoint& framePoint) {
    out = framePoint;
    if (CView* view = getView())
        view->frameToLocal(out);
    return out;
}

void ICustomControl::drawHighlight(CDrawContext* context) {
    CView* view = getView();
    if (!view || !context || !context->getCanvas())
        return;
    context->getCanvas()->setBlendMode(kCompScreen);
    context->setFillColor(CColor{255, 0, 0, 255});
    context->drawRect(view->getViewSize(), 1);
    // Later drawing on this canvas would otherwise stay screen-blended.
    context->getCanvas()->setBlendMode(kPlainAlphaBlend);
}

} // namespace Tovik
