// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/win32_bitmap.h"

#include <cstring>
#include <limits>
#include <new>

namespace Tovik {

CWin32Bitmap::~CWin32Bitmap() {
    free();
}

// The old block is released first, so a refused size or a failed allocation returns 0 and leaves
// the bitmap empty, with null bits and all sizes 0.
int CWin32Bitmap::create(int width, int height) {
    free();
    width = width <= 0 ? 1 : width;
    height = height <= 0 ? 1 : height;
    // A size whose bytes do not fit the header's 32-bit fields is refused rather than wrapped.
    const long long rowBytes = static_cast<long long>(width) * 4;
    const long long byteSize = rowBytes * height;
    if (byteSize > std::numeric_limits<std::int32_t>::max() - 64)
        return 0;
    // Cleared with one call rather than byte by byte: a checking build counts every store.
    const std::size_t blockSize = sizeof(BitmapInfoHeader) + std::size_t(byteSize);
    m_block = new (std::nothrow) std::uint8_t[blockSize];
    if (!m_block)
        return 0;
    std::memset(m_block, 0, blockSize);
    BitmapInfoHeader head;
    head.width = width;
    head.height = height;
    head.sizeImage = std::uint32_t(byteSize);
    std::memcpy(m_block, &head, sizeof head);
    // At 800 × 600 the rows take 3200 × 600 = 1,920,000 bytes, the block 40 more, and the pixels
    // start at offset 40.
    m_bits = m_block + sizeof(BitmapInfoHeader);
    m_width = width;
    m_height = height;
    m_rowBytes = int(rowBytes);
    m_byteSize = int(byteSize);
    return 1;
}

// May be called again on an empty bitmap. Pointers handed out by getBits() and header() end here.
void CWin32Bitmap::free() {
    delete[] m_block;
    m_block = nullptr;
    m_bits = nullptr;
    m_byteSize = m_width = m_height = m_rowBytes = 0;
}

// Without a destination the source rectangle serves as one, so the pixels land 1:1 at their own
// coordinates; with a destination alone the whole bitmap is fitted into it. An empty bitmap or a
// null context draws nothing.
void CWin32Bitmap::blit(IDeviceContext* dc, const CRect* destination, const CRect* source) {
    if (!m_block || !dc)
        return;
    const BitmapInfoHeader& head = *header();
    const CRect src = source ? *source : CRect(0, 0, head.width, head.height);
    const CRect dst = destination ? *destination : src;
    const int sx = int(src.left), sy = int(src.top);
    const int sw = int(src.right) - sx, sh = int(src.bottom) - sy;
    const int dx = int(dst.left), dy = int(dst.top);
    const int dw = int(dst.right) - dx, dh = int(dst.bottom) - dy;
    if (sw == dw && sh == dh)
        dc->setBitsToDevice(dx, dy, dw, dh, sx, sy, sh, m_bits, head);
    else
        dc->stretchBits(dx, dy, dw, dh, sx, sy, sw, sh, m_bits, head);
}

} // namespace Tovik
