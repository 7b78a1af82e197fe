// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/tovik_color.h"

namespace Tovik {

// Scales each channel by alpha and truncates, so red 200 at alpha 128 gives 100; color and out may
// be the same object.
void CColor::premultiplied(const CColor& color, CColor& out) {
    if (color.alpha == 255) {
        out = color;
        return;
    }
    const float scale = float(color.alpha) / 255.0f;
    out.red = std::uint8_t(float(color.red) * scale);
    out.green = std::uint8_t(float(color.green) * scale);
    out.blue = std::uint8_t(float(color.blue) * scale);
    out.alpha = 255;
}

} // namespace Tovik
