// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/custom_dial.h"

#include "gui/drawing/bitmap.h"
#include "gui/views/view.h"

namespace Tovik {

// Draws the strip's last image beneath the knob's normal face while highlighted; a missing
// context, strip or sub-image skips only that underlay.
void CCustomDial::draw(CDrawContext* context) {
    CBitmap* strip = getBackground();
    if (m_highlight && context != nullptr && strip != nullptr && getNumSubPixmaps() > 0) {
        // With 64 images 40 high, the last begins at 63 * 40 = 2520.
        const double last = getHeightOfOneImage() * double(getNumSubPixmaps() - 1);
        strip->drawAlphaBlend(context, getViewSize(), CPoint(0, last), kHighlightAlpha);
    }
    Tovik_AnimKnob::draw(context);
}

bool CCustomDial::isTypeOf(const char* className) const {
    return nameIs(className, "CCustomDial") || Tovik_AnimKnob::isTypeOf(className);
}

} // namespace Tovik
