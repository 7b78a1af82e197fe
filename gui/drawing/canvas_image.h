// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CanvasImage describes a 32-bit BGRA pixel buffer without owning it. A negative stride means
// the rows lie bottom-up in memory; row 0 is always the visual top.

#include <cstdint>

struct CanvasImage {
    std::uint8_t* data = nullptr;
    std::uint8_t* firstRow = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t stride = 0;

    // A descriptor with the first-row pointer derived from data, height and stride.
    static CanvasImage make(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::int32_t stride) {
        CanvasImage img;
        img.data = data;
        img.width = width;
        img.height = height;
        img.stride = stride;
        img.firstRow =
            (stride < 0 && data && height > 0) ? data - std::intptr_t(stride) * (std::intptr_t(height) - 1) : data;
        return img;
    }

    std::uint8_t* row(std::uint32_t y) const { return firstRow + std::intptr_t(y) * stride; }
    bool empty() const { return !data || width == 0 || height == 0; }
};

namespace Tovik {

// Premultiplies every pixel in place: alpha 255 keeps the pixel, alpha 0 clears the colour,
// any other alpha a sets each colour channel to (channel × a + 255) >> 8.
void premultiplyImage(const CanvasImage& image);

} // namespace Tovik
