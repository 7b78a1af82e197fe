// SPDX-License-Identifier: GPL-3.0-or-later
// Loads arbitrary bytes as a PNG bitmap. The decoder may not read past the bytes, write past the
// pixels or take a failed decode for a picture; a bitmap that loads has its stated size.
#include "gui/drawing/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class CBytesStream : public Tovik::ITovikPNGStream {
public:
    CBytesStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool read(void* buffer, std::size_t count) override {
        if (count > m_size - m_position)
            return false;
        std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovik::CBitmap bitmap;
    CBytesStream stream(data, size);
    if (bitmap.loadFromStream(&stream)) {
        const CanvasImage& image = bitmap.getImage();
        if (!bitmap.isLoaded() || image.width != std::uint32_t(bitmap.getWidth()) ||
            image.height != std::uint32_t(bitmap.getHeight()))
            __builtin_trap();
        // Every premultiplied channel is within its alpha.
        for (std::uint32_t y = 0; y < image.height; ++y) {
            const std::uint8_t* p = image.row(y);
            for (std::uint32_t x = 0; x < image.width; ++x, p += 4)
                if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
                    __builtin_trap();
        }
    } else if (bitmap.isLoaded() || bitmap.getWidth() != 0) {
        __builtin_trap();
    }
    return 0;
}
