// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/zoom_button.h"

#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"

#include <algorithm>

namespace Tovik {

// Fades a picture out after a press: onMouseDown sets the level to 255 and tells the listener, and
// draw lowers the level by 10 each time, staying dirty until it has run out.
CZoomButton::CZoomButton(const CRect& size) : CControl(size, nullptr, kTag) {}

void CZoomButton::draw(CDrawContext* context) {
    if (CBitmap* bitmap = getSharedBitmap(kBitmapName); bitmap && context && m_flash > 0)
        bitmap->drawAlphaBlend(context, m_size, CPoint(), unsigned(m_flash));
    // Taken before the level drops, so one more draw follows the last visible picture.
    const bool again = m_flash > 0;
    m_flash = std::max(0, m_flash - 10);
    setDirty(again);
}

int CZoomButton::onMouseDown(CPoint&, const int& buttons) {
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    m_flash = 255;
    if (m_listener)
        m_listener->valueChanged(this);
    setDirty(true);
    return kMouseEventHandledNoTracking;
}

bool CZoomButton::isTypeOf(const char* className) const {
    return nameIs(className, "CZoomButton") || CControl::isTypeOf(className);
}

} // namespace Tovik
