// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 32-bit device-independent bitmap that holds every pixel the toolkit draws: one heap block
// with a 40-byte bitmap-info header followed by bottom-up BGRA rows of width × 4 bytes. The frame,
// the draw contexts and the bitmaps own one each; the window layer copies it to the screen
// through a device context. Used by one thread at a time.

#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

namespace Tovik {

// The header that precedes the pixels, laid out as the 40-byte bitmap-info header.
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: rows bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 32;
    std::uint32_t compression = 0; // BI_RGB
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Where the window layer puts a bitmap: a 1:1 copy of rows, or a stretch with halftone filtering.
class IDeviceContext {
public:
    virtual ~IDeviceContext() = default;
    virtual void setBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int scanLines,
                                 const std::uint8_t* bits, const BitmapInfoHeader& header) = 0;
    virtual void stretchBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                             const std::uint8_t* bits, const BitmapInfoHeader& header) = 0;
};

class IOSBitmap {
public:
    virtual ~IOSBitmap() = default;
    virtual std::uint8_t* getBits() = 0;
    virtual int create(int width, int height) = 0;
    virtual void free() {}
    virtual void blit(IDeviceContext* dc, const CRect* destination, const CRect* source) = 0;
    virtual int getBitsPerPixel() const { return 32; }

    int getByteSize() const { return m_byteSize; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getRowBytes() const { return m_rowBytes; }

protected:
    int m_byteSize = 0;
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
};

class CWin32Bitmap : public IOSBitmap {
public:
    CWin32Bitmap() = default;
    ~CWin32Bitmap() override;
    CWin32Bitmap(const CWin32Bitmap&) = delete;
    CWin32Bitmap& operator=(const CWin32Bitmap&) = delete;

    std::uint8_t* getBits() override { return m_bits; }
    // Replaces the pixels by width × height transparent black ones (0 counts as 1); 1 on success.
    int create(int width, int height) override;
    void free() override;
    // The whole bitmap unless rectangles are given; equal sizes copy, others stretch.
    void blit(IDeviceContext* dc, const CRect* destination, const CRect* source) override;

    const BitmapInfoHeader* header() const { return reinterpret_cast<const BitmapInfoHeader*>(m_block); }

private:
    std::uint8_t* m_block = nullptr;
    std::uint8_t* m_bits = nullptr;
};

} // namespace Tovik
