// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's picture in host pixels: top-down rows of 32-bit blue, green, red, alpha pixels,
// which is also what a 24-bit X11 visual takes. As a device context it receives the frame's
// offscreen bitmap, copied 1:1 or stretched with a filter (bilinear when enlarging, averaging
// when shrinking). Source positions are measured from the bitmap's visual top.

#include "gui/drawing/win32_bitmap.h"

#include <cstdint>
#include <vector>

namespace Tovik {

class CScreenImage : public IDeviceContext {
public:
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }
    // The pixel at (x, y) as 0xAARRGGBB; 0 outside the image.
    std::uint32_t pixel(int x, int y) const;
    // Copies write only inside [left, right) x [top, bottom) until the limit is lifted: an
    // exposure of a corner costs only that corner.
    void limitTo(int left, int top, int right, int bottom);
    void unlimit() { limitTo(0, 0, m_width, m_height); }

    void setBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int scanLines,
                         const std::uint8_t* bits, const BitmapInfoHeader& header) override;
    void stretchBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                     const std::uint8_t* bits, const BitmapInfoHeader& header) override;

private:
    int m_width = 0;
    int m_height = 0;
    int m_limitLeft = 0, m_limitTop = 0, m_limitRight = 0, m_limitBottom = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace Tovik
