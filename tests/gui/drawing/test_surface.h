// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawing tests' kit: an in-memory BGRA surface to draw into, pixel reads, region checks,
// PNG files of any surface (so a failing test leaves a picture next to the build) and the
// test font, read from the system's DejaVu package.

#include "gui/drawing/canvas_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_gui {

struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const Bgra&) const = default;
};

// A packed colour as the canvas takes it: red in the low byte, alpha in the high byte.
constexpr std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

class CTestSurface {
public:
    // A surface of width × height pixels, every pixel set to fill; bottomUp stores rows bottom-up.
    CTestSurface(std::uint32_t width, std::uint32_t height, Bgra fill = {}, bool bottomUp = false);

    CanvasImage image();
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    Bgra pixel(int x, int y) const;
    void setPixel(int x, int y, Bgra p);
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

    // The number of pixels in the rectangle [x1, x2) × [y1, y2) that differ from colour.
    int countDiffering(int x1, int y1, int x2, int y2, Bgra colour) const;
    // The number of pixels in the whole surface that differ from colour.
    int countDiffering(Bgra colour) const { return countDiffering(0, 0, int(m_width), int(m_height), colour); }
    // The bounding box [x1, x2) × [y1, y2) of pixels that differ from colour; false when none do.
    bool boundsOfDiffering(Bgra colour, int& x1, int& y1, int& x2, int& y2) const;
    // The largest channel difference to another surface of the same size.
    int maxDifference(const CTestSurface& other) const;

    // Writes the surface as an RGBA PNG; false when the file cannot be written.
    bool writePng(const std::string& path) const;
    // Reads an RGBA PNG into a surface; false when it is missing or not an RGBA PNG of 8 bits.
    static bool readPng(const std::string& path, CTestSurface& out);

    // Writes the surface to the test output folder when the current test has failed.
    void keepOnFailure(const std::string& name) const;

private:
    std::uint8_t* rowPtr(int y);
    const std::uint8_t* rowPtr(int y) const;

    std::uint32_t m_width;
    std::uint32_t m_height;
    bool m_bottomUp;
    std::vector<std::uint8_t> m_bytes;
};

// The folder where pictures of failed tests go, for people to look at; it outlives the run.
std::string outputFolder();

// The test font's bytes (DejaVu Sans); empty when the font package is not installed.
const std::vector<unsigned char>& testFont();
const char* testFontPath();

} // namespace test_gui
