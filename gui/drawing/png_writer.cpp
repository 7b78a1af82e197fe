// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace Tovik {
namespace {

// Runs the write under libpng's long jump; nothing with a destructor lives in this frame.
bool writeGuarded(png_structp png, png_infop info, std::FILE* file, const BgraPixels& pixels, int compressionLevel,
                  std::uint8_t* row) {
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The caller
    // owns the file, the structs and the row, and releases them after either outcome.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    if (compressionLevel != kPngDefaultCompression)
        png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < pixels.height; ++y) {
        // The signed offset lets a negative stride walk a bottom-up surface: with stride -400, row
        // 2 starts 800 bytes before top.
        const std::uint8_t* src = pixels.top + std::ptrdiff_t(y) * pixels.stride;
        for (std::size_t x = 0; x < pixels.width; ++x) {
            // Blue and red trade places: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
            row[x * 4] = src[x * 4 + 2];
            row[x * 4 + 1] = src[x * 4 + 1];
            row[x * 4 + 2] = src[x * 4];
            row[x * 4 + 3] = src[x * 4 + 3];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool writeBgraPng(const std::string& path, const BgraPixels& pixels, int compressionLevel) {
    if (pixels.top == nullptr)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr) {
        // The row buffer lives in this frame because a long jump out of libpng would skip its
        // destructor inside writeGuarded().
        std::vector<std::uint8_t> row(std::size_t(pixels.width) * 4);
        written = writeGuarded(png, info, file, pixels, compressionLevel, row.data());
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A full disk shows only when the buffered bytes go out.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    // The close has its own statement because joining it to the tests with && would skip it after
    // a failed write and leak the handle.
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

} // namespace Tovik
