// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/iframe.h"
#include "gui/window/offscreen_frame.h"

namespace Tovik {

IFrame* IFrame::create(IFrameEvents* frame, const CRect& size, void* parentWindow) {
    (void)parentWindow;
    return new COffscreenFrame(frame, size);
}

} // namespace Tovik
