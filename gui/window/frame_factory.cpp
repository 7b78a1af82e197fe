// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/iframe.h"
#include "gui/window/offscreen_frame.h"
#include "gui/window/x11_frame.h"

#include <cstdint>

namespace Tovik {

IFrame* IFrame::create(IFrameEvents* frame, const CRect& size, void* parentWindow) {
    if (parentWindow) {
        const auto parent = Window(reinterpret_cast<std::uintptr_t>(parentWindow));
        if (CFrameX11* window = CFrameX11::create(frame, size, parent))
            return window;
    }
    return new COffscreenFrame(frame, size);
}

} // namespace Tovik
