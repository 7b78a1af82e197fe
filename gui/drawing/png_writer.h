// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a straight (not premultiplied) BGRA surface as an 8-bit RGBA PNG file through libpng:
// the artwork tool's pictures and the drawing tests' pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tovik {

// Rows of width BGRA pixels; top is the topmost row and stride the bytes from one row to the
// one below it (negative for a bottom-up surface).
struct BgraPixels {
    const std::uint8_t* top = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::ptrdiff_t stride = 0;
};

// libpng's own choice of zlib level.
inline constexpr int kPngDefaultCompression = -1;

// False when the file cannot be opened, libpng refuses the picture (an empty one, say) or the
// bytes do not all reach the file; a partly written file may then be left behind.
bool writeBgraPng(const std::string& path, const BgraPixels& pixels, int compressionLevel = kPngDefaultCompression);

} // namespace Tovik
