// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/canvas_image.h"

namespace Tovik {

// Walks the pixels through the descriptor's row(), so row order in memory does not matter.
void premultiplyImage(const CanvasImage& image) {
    if (image.empty())
        return;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::uint8_t* p = image.row(y);
        for (std::uint32_t x = 0; x < image.width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255)
                continue;
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Adding 255 lets a full channel come out equal to alpha: 255 at alpha 128 gives 32895
            // >> 8 = 128.
            p[0] = std::uint8_t((p[0] * a + 255) >> 8);
            p[1] = std::uint8_t((p[1] * a + 255) >> 8);
            p[2] = std::uint8_t((p[2] * a + 255) >> 8);
        }
    }
}

} // namespace Tovik
