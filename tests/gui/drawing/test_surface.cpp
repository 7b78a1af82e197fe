// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/drawing/test_surface.h"

#include "gui/drawing/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace test_gui {

// Rows are packed without padding, so a 5 × 4 surface takes 80 bytes, 20 a row. The size is
// widened before multiplying so that it is not worked out in 32 bits. The fill needs no regard for
// row order, as every pixel gets the same four bytes.
CTestSurface::CTestSurface(std::uint32_t width, std::uint32_t height, Bgra fill, bool bottomUp)
    : m_width(width), m_height(height), m_bottomUp(bottomUp), m_bytes(std::size_t(width) * height * 4) {
    for (std::size_t i = 0; i < m_bytes.size(); i += 4) {
        m_bytes[i] = fill.b;
        m_bytes[i + 1] = fill.g;
        m_bytes[i + 2] = fill.r;
        m_bytes[i + 3] = fill.a;
    }
}

// Passes the lowest address of the buffer for both layouts and marks bottom-up rows by a negative
// stride alone. writePng differs: it passes the address of the top picture row.
CanvasImage CTestSurface::image() {
    const std::int32_t stride = std::int32_t(m_width * 4);
    return CanvasImage::make(m_bytes.data(), m_width, m_height, m_bottomUp ? -stride : stride);
}

// Turns a picture row, 0 at the top, into its place in memory. With height 4 and bottom-up
// storage, row 0 is memory row 3 and row 3 is memory row 0. There is no range check, so y must lie
// within the surface.
std::uint8_t* CTestSurface::rowPtr(int y) {
    const int memRow = m_bottomUp ? int(m_height) - 1 - y : y;
    return m_bytes.data() + std::size_t(memRow) * m_width * 4;
}

const std::uint8_t* CTestSurface::rowPtr(int y) const {
    // Casting const away is harmless here, as the other overload only works out an address and
    // writes nothing.
    return const_cast<CTestSurface*>(this)->rowPtr(y);
}

Bgra CTestSurface::pixel(int x, int y) const {
    const std::uint8_t* p = rowPtr(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void CTestSurface::setPixel(int x, int y, Bgra c) {
    std::uint8_t* p = rowPtr(y) + x * 4;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = c.a;
}

// The rectangle is clipped to the surface, so parts outside it add nothing and an empty one gives
// 0.
int CTestSurface::countDiffering(int x1, int y1, int x2, int y2, Bgra colour) const {
    int n = 0;
    for (int y = std::max(0, y1); y < std::min(int(m_height), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(int(m_width), x2); ++x)
            n += pixel(x, y) == colour ? 0 : 1;
    return n;
}

// A single differing pixel at (3, 2) gives 3, 2, 4, 3. When none differs the outputs keep their
// start values, 1 << 30 and -1, and must not be used as a box.
bool CTestSurface::boundsOfDiffering(Bgra colour, int& x1, int& y1, int& x2, int& y2) const {
    x1 = y1 = 1 << 30;
    x2 = y2 = -1;
    for (int y = 0; y < int(m_height); ++y)
        for (int x = 0; x < int(m_width); ++x)
            if (!(pixel(x, y) == colour)) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x + 1);
                y2 = std::max(y2, y + 1);
            }
    return x2 >= 0;
}

int CTestSurface::maxDifference(const CTestSurface& other) const {
    // 256 is more than two 8-bit channels can differ by, so surfaces of unequal size fail any
    // tolerance.
    if (other.m_width != m_width || other.m_height != m_height)
        return 256;
    int worst = 0;
    for (int y = 0; y < int(m_height); ++y)
        for (int x = 0; x < int(m_width); ++x) {
            const Bgra a = pixel(x, y), b = other.pixel(x, y);
            worst =
                std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        }
    return worst;
}

bool CTestSurface::writePng(const std::string& path) const {
    const std::ptrdiff_t stride = std::ptrdiff_t(m_width) * 4;
    // The writer gets the top picture row and the step to the row below it; bottom-up that is the
    // last row in memory and a negative step.
    return Tovik::writeBgraPng(path, {rowPtr(0), m_width, m_height, m_bottomUp ? -stride : stride});
}

bool CTestSurface::readPng(const std::string& path, CTestSurface& out) {
    // The owner closes the file on each return below, the error path through setjmp included.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Also reached when png itself is null, which png_destroy_read_struct accepts.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // libpng reports errors by jumping back to this point, so it must be set before the first
    // read. A damaged file then ends as false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // No conversions are requested from libpng, so the file must already hold 8-bit RGBA, the
    // layout writePng produces. The size limit keeps the pixel buffer to 64 MiB at most.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA || png_get_bit_depth(png, info) != 8 || w > 4096 ||
        h > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    CTestSurface surface(w, h);
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        // The file stores red first and the surface blue first, so bytes 0 and 2 of each pixel
        // change places.
        for (png_uint_32 x = 0; x < w; ++x)
            surface.setPixel(int(x), int(y), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]});
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Assigned only after the whole file has been read, so a failed read leaves out as it was. The
    // result is top-down whatever out was before.
    out = std::move(surface);
    return true;
}

void CTestSurface::keepOnFailure(const std::string& name) const {
    // Sees only failures recorded so far, so call this after the checks it should serve.
    if (!::testing::Test::HasFailure())
        return;
    const std::string path = outputFolder() + "/" + name + ".png";
    if (writePng(path))
        std::fprintf(stderr, "picture of the failed drawing: %s\n", path.c_str());
}

std::string outputFolder() {
    // Under the build folder, beside the window tests' pictures, wherever the suite runs from.
    std::filesystem::path dir = std::filesystem::path(CORVANE_PICTURE_FOLDER) / "drawing";
    std::error_code ec;
    // The error code keeps a failure from throwing; writing the picture then fails instead, and
    // keepOnFailure prints no path.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

const char* testFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

const std::vector<unsigned char>& testFont() {
    // Read once, on first use, and kept until the program ends, so the returned reference stays
    // valid. A file that cannot be opened gives no characters and so an empty vector, which
    // callers must check for.
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream in(testFontPath(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

} // namespace test_gui
