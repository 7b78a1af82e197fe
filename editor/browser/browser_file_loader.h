// SPDX-License-Identifier: GPL-3.0-or-later
// Where the browser's lists send a chosen file: onto a layer of a pad, onto the current layer of
// a pad, or onto whatever pad lies under a point of the frame at the end of a drag. The editor's
// one goes through the pad operations (CBrowserPadLoader); tests record the calls instead.
// Interface thread only.
#pragma once

#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

class CDragObject;

namespace Tovik {

class IBrowserFileLoader {
public:
    // layer 0 A, 1 B; presets and banks ignore it.
    virtual void loadFileOnPad(int32_t pad, int32_t layer, CDragObject* drag) = 0;
    virtual void loadFileOnCurrentLayer(int32_t pad, CDragObject* drag) = 0;
    // True when a pad took the file.
    virtual bool dropOnPad(const CPoint& whereInFrame, CDragObject* drag) = 0;

protected:
    ~IBrowserFileLoader() = default;
};

} // namespace Tovik
