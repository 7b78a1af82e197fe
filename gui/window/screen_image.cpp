// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/screen_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Copies or scales bitmaps of four bytes per pixel into an image held in memory. Sources are
// stored bottom-up and the image top-down; the flip happens in the source address, so the drawing
// code counts y from the top on both sides. Both drawing methods write only inside the limit
// rectangle, which limitTo clamps to the image, and this keeps their writes within m_pixels.
const std::uint8_t* sourcePixel(const std::uint8_t* bits, const BitmapInfoHeader& header, int x, int y) {
    // Rows are stored bottom-up; y counts from the visual top.
    return bits + (std::size_t(header.height - 1 - y) * std::size_t(header.width) + std::size_t(x)) * 4;
}

struct Tap {
    int index;
    float weight;
};

// For every destination position along one axis, the source positions it draws on and their
// weights: bilinear when enlarging, an average of the covered pixels when shrinking.
// Positions outside [from, to) get no taps.
std::vector<std::vector<Tap>> axisTaps(int destSize, int srcStart, int srcSize, int srcLimit, int from, int to) {
    // Indexed by destination position over the full size, so skipped positions keep an empty list.
    // destSize must not be zero because of the division below; stretchBits checks that.
    std::vector<std::vector<Tap>> taps(std::size_t(std::max(destSize, 0)));
    const double ratio = double(srcSize) / double(destSize);
    const int last = std::min(srcStart + srcSize, srcLimit) - 1;
    const int first = std::max(srcStart, 0);
    // There is no source pixel to draw from; the empty result makes stretchBits draw nothing.
    if (last < first)
        return {};
    for (int d = std::max(from, 0); d < std::min(to, destSize); ++d) {
        auto& list = taps[std::size_t(d)];
        if (ratio <= 1.0) {
            // Pixel centres are matched. With two pixels enlarged to four, position 1 lands at
            // 0.25 and gets weights 0.75 and 0.25. Position 0 lands at -0.25, and the clamp sends
            // both its taps to pixel 0, so the weights still sum to one.
            const double centre = srcStart + (d + 0.5) * ratio - 0.5;
            const int i0 = int(std::floor(centre));
            const float f = float(centre - i0);
            list.push_back({std::clamp(i0, first, last), 1.0f - f});
            list.push_back({std::clamp(i0 + 1, first, last), f});
        } else {
            // With five pixels shrunk to two, position 0 covers 0 to 2.5 and gets weights 0.4, 0.4
            // and 0.2. These from and to are source edges and hide the parameters.
            const double from = srcStart + d * ratio, to = srcStart + (d + 1) * ratio;
            for (int i = int(std::floor(from)); i < int(std::ceil(to)); ++i) {
                const double cover = std::min(to, double(i + 1)) - std::max(from, double(i));
                if (cover > 0.0)
                    list.push_back({std::clamp(i, first, last), float(cover / ratio)});
            }
        }
    }
    return taps;
}

} // namespace

void CScreenImage::resize(int width, int height) {
    // At least one pixel each way, so the buffer is never empty; the old content is replaced by
    // zeros.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixels.assign(std::size_t(m_width) * std::size_t(m_height) * 4, 0);
    unlimit();
}

void CScreenImage::limitTo(int left, int top, int right, int bottom) {
    m_limitLeft = std::clamp(left, 0, m_width);
    m_limitTop = std::clamp(top, 0, m_height);
    // Clamped from the left edge up, so reversed edges give an empty rectangle: 80 and 20 become
    // 80 and 80.
    m_limitRight = std::clamp(right, m_limitLeft, m_width);
    m_limitBottom = std::clamp(bottom, m_limitTop, m_height);
}

std::uint32_t CScreenImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    std::uint32_t value;
    // Copied as bytes, so the number follows the machine's byte order and needs no alignment.
    std::memcpy(&value, &m_pixels[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4], 4);
    return value;
}

void CScreenImage::setBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int scanLines,
                                   const std::uint8_t* bits, const BitmapInfoHeader& header) {
    if (!bits)
        return;
    height = std::min(height, scanLines);
    for (int row = 0; row < height; ++row) {
        const int sy = srcY + row, dy = y + row;
        if (sy < 0 || sy >= header.height || dy < m_limitTop || dy >= m_limitBottom)
            continue;
        // Clip the span to both images and the limit.
        int from = 0, to = width;
        // Drawn at x = -10 with the limit and srcX at 0, from becomes 10: source column 10 lands
        // in image column 0.
        from = std::max({from, -srcX, m_limitLeft - x});
        to = std::min({to, header.width - srcX, m_limitRight - x});
        if (to <= from)
            continue;
        std::memcpy(&m_pixels[(std::size_t(dy) * std::size_t(m_width) + std::size_t(x + from)) * 4],
                    sourcePixel(bits, header, srcX + from, sy), std::size_t(to - from) * 4);
    }
}

void CScreenImage::stretchBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                               const std::uint8_t* bits, const BitmapInfoHeader& header) {
    if (!bits || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    // The limit relative to the destination rectangle. The same ranges go to axisTaps and to the
    // loops, so the loops only meet positions that have taps.
    const int fromX = m_limitLeft - x, toX = m_limitRight - x;
    const int fromY = m_limitTop - y, toY = m_limitBottom - y;
    const auto columns = axisTaps(width, srcX, srcWidth, header.width, fromX, toX);
    const auto rows = axisTaps(height, srcY, srcHeight, header.height, fromY, toY);
    if (columns.empty() || rows.empty())
        return;
    for (int dy = std::max(fromY, 0); dy < std::min(toY, height); ++dy) {
        const int ty = y + dy;
        for (int dx = std::max(fromX, 0); dx < std::min(toX, width); ++dx) {
            const int tx = x + dx;
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& r : rows[std::size_t(dy)])
                for (const Tap& c : columns[std::size_t(dx)]) {
                    const std::uint8_t* p = sourcePixel(bits, header, c.index, r.index);
                    const float w = r.weight * c.weight;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += w * p[k];
                }
            std::uint8_t* out = &m_pixels[(std::size_t(ty) * std::size_t(m_width) + std::size_t(tx)) * 4];
            // The weights of a pixel sum to about one, so the clamp only has to catch float error.
            for (int k = 0; k < 4; ++k)
                out[k] = std::uint8_t(std::clamp(std::lround(sum[k]), 0L, 255L));
        }
    }
}

} // namespace Tovik
